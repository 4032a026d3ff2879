#!/usr/bin/env node
// bench.mjs - what the page costs, in Debian's headless Chromium.
//
//   node web/bench.mjs BUILD_WEB        (make bench-web, part of make bench)
//
// Measured by the page itself (performance.now(), whose zero is the start
// of the navigation), over RUNS fresh loads (default 15) each from the
// local server and from the one file on disk, medians and worst:
//   first prompt  navigation to the weight prompt on the terminal's screen
//   each Enter    Enter of each line of the typical run (1000, 15, 1, 2 and
//                 the Enter of the wait) to the program's answer on screen
//   slider        a step of the weight slider to the redrawn diagram loaded
// and the size of each module.  Goals: first prompt under 300 ms, each
// Enter under 20 ms, each module under 300 KB; the exit status is 1 if one
// is missed.  Not a test: the timings depend on the machine and its load.
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const web = process.argv[2];
if (!web) {
  console.error('usage: node web/bench.mjs BUILD_WEB');
  process.exit(2);
}
const RUNS = Number(process.env.RUNS ?? 15);
const SLIDER_STEPS = 10;
const GOALS = { firstPrompt: 300, step: 20, moduleKB: 300 };

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x) => `${x.toFixed(1)} ms`;

async function measure(browser, url) {
  const first = [];
  const steps = [];
  const redraws = [];
  for (let run = 0; run < RUNS; run++) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForSelector('body[data-state="waiting"]');
    // The first drawing done, so that it takes nothing from the steps.
    await page.waitForSelector('body[data-diagram]');
    first.push(await page.evaluate(() => window.tarvelTimes.firstPrompt));
    for (const [i, line] of ['1000', '15', '1', '2', ''].entries()) {
      await page.keyboard.type(line);
      await page.keyboard.press('Enter');
      await page.waitForFunction(
        (n) => window.tarvelTimes.steps.length === n && document.body.dataset.state !== 'running',
        i + 1,
      );
    }
    steps.push(...(await page.evaluate(() => window.tarvelTimes.steps)));
    await page.waitForSelector('body[data-diagram="1000 15 1 2"]');
    await page.focus('#gs-range');
    const before = await page.evaluate(() => window.tarvelTimes.redraws.length);
    for (let i = 1; i <= SLIDER_STEPS; i++) {
      await page.keyboard.press('ArrowRight');
      await page.waitForFunction((n) => window.tarvelTimes.redraws.length === n, before + i);
    }
    redraws.push(...(await page.evaluate((n) => window.tarvelTimes.redraws.slice(n), before)));
    await context.close();
  }
  return { first, steps, redraws };
}

function report(where, m) {
  console.log(`${where}:`);
  console.log(`  first prompt   median ${ms(median(m.first))}, worst ${ms(Math.max(...m.first))} (goal < ${GOALS.firstPrompt} ms)`);
  console.log(`  each Enter     median ${ms(median(m.steps))}, worst ${ms(Math.max(...m.steps))} (goal < ${GOALS.step} ms)`);
  console.log(`  slider step    median ${ms(median(m.redraws))}, worst ${ms(Math.max(...m.redraws))}`);
  return median(m.first) < GOALS.firstPrompt && median(m.steps) < GOALS.step;
}

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox'] });
const server = await serve(join(web, 'site'), 0);
let met = true;
try {
  console.log(`page timings in headless Chromium, ${RUNS} fresh loads each`);
  met = report('local server', await measure(browser, `http://127.0.0.1:${server.address().port}/`)) && met;
  met = report('file:// (tarvel.html)', await measure(browser, pathToFileURL(join(web, 'tarvel.html')).href)) && met;
} finally {
  await browser.close();
  server.close();
}
console.log('sizes:');
for (const name of ['tarvel.wasm', 'tarvel-diagram.wasm', 'tarvel-table.wasm']) {
  const kb = statSync(join(web, 'site', name)).size / 1024;
  console.log(`  ${name.padEnd(20)} ${kb.toFixed(1)} KB (goal < ${GOALS.moduleKB} KB)`);
  met = met && kb < GOALS.moduleKB;
}
for (const name of ['site/tarvel.js', 'site/tarvel.css', 'tarvel.html']) {
  console.log(`  ${name.padEnd(20)} ${(statSync(join(web, name)).size / 1024).toFixed(1)} KB`);
}
console.log(met ? 'all goals met' : 'a goal is missed');
process.exit(met ? 0 : 1);
