import { chromium } from 'playwright-core';
import { pathToFileURL } from 'node:url';
const url = process.argv[2];
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const rows = [];
for (let i = 0; i < 7; i++) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.__m = {};
    const mark = (k) => { window.__m[k] ??= performance.now(); };
    document.addEventListener('DOMContentLoaded', () => mark('dcl'));
    const c = WebAssembly.compile;
    WebAssembly.compile = (b) => { mark('compile0'); const p = c(b); p.then(() => mark('compiled')); return p; };
    const ob = URL.createObjectURL;
    URL.createObjectURL = (x) => { mark('blob' + Object.keys(window.__m).length); return ob(x); };
    new PerformanceObserver((l) => { for (const e of l.getEntries()) if (e.name.startsWith('blob:') || e.name.endsWith('.js') || e.name.endsWith('.wasm')) window.__m['res:' + e.name.slice(-12)] = [e.startTime|0, e.responseEnd|0]; }).observe({ type: 'resource', buffered: true });
  });
  await page.goto(url);
  await page.waitForSelector('body[data-state="waiting"]');
  const r = await page.evaluate(() => ({ ...window.__m, first: window.tarvelTimes.firstPrompt, di: performance.timing.domInteractive - performance.timing.navigationStart, resp: performance.timing.responseEnd - performance.timing.navigationStart }));
  rows.push(r);
  await context.close();
}
for (const r of rows) console.log(JSON.stringify(r, (k, v) => typeof v === 'number' ? Math.round(v) : v));
await browser.close();
