// bench-slow.mjs - the served site's first prompt as a student's phone on
// a slow network meets it: Chromium's own throttling through the DevTools
// protocol, 1.5 Mbit/s down and 750 kbit/s up with 40 ms of latency, and
// the processor four times slower.  Measured twice, from serve.mjs with
// the build's brotli and gzip files, and from a copy of the site without
// them (a host that sends every file as it is), with the bytes the page
// took over the network until its first prompt.  Part of make bench-web.
import { cpSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from './serve.mjs';

export const SLOW = { downKbit: 1500, upKbit: 750, latencyMs: 40, cpu: 4 };

async function slowLoad(browser, url) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: SLOW.latencyMs,
    downloadThroughput: (SLOW.downKbit * 1000) / 8,
    uploadThroughput: (SLOW.upKbit * 1000) / 8,
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: SLOW.cpu });
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => (bytes += e.encodedDataLength));
  await page.goto(url);
  await page.waitForSelector('body[data-state="waiting"]', { timeout: 60000 });
  const first = await page.evaluate(() => window.tarvelTimes.firstPrompt);
  const taken = bytes;
  await context.close();
  return { first, bytes: taken };
}

// The site `siteDir` served with and without its compressed files, `runs`
// fresh loads each: the median first prompt and bytes taken of each.
export async function slowFirstPrompt(browser, siteDir, runs) {
  const plainDir = mkdtempSync(join(tmpdir(), 'tarvel-plain-site-'));
  cpSync(siteDir, plainDir, { recursive: true });
  for (const name of readdirSync(plainDir)) if (/\.(br|gz)$/.test(name)) rmSync(join(plainDir, name));
  const servers = { compressed: await serve(siteDir, 0), plain: await serve(plainDir, 0) };
  const result = {};
  try {
    for (const [kind, server] of Object.entries(servers)) {
      const loads = [];
      for (let i = 0; i < runs; i++) loads.push(await slowLoad(browser, `http://127.0.0.1:${server.address().port}/`));
      loads.sort((a, b) => a.first - b.first);
      result[kind] = loads[Math.floor(loads.length / 2)];
    }
  } finally {
    for (const server of Object.values(servers)) server.close();
    rmSync(plainDir, { recursive: true, force: true });
  }
  return result;
}
