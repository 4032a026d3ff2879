#!/usr/bin/env node
// bench.mjs - what the page costs, in Debian's headless Chromium.
//
//   node web/bench.mjs BUILD_WEB        (make bench-web, part of make bench)
//
// Measured by the page itself (performance.now(), whose zero is the start
// of the navigation), over RUNS fresh loads (default 15) each from the
// local server and from the one file on disk, medians and worst:
//   first prompt  navigation to the weight prompt on the terminal's screen,
//                 beside the floor: a page that only opens xterm.js and
//                 writes one line (bench-floor.mjs), loaded in turn with
//                 the page in the same run, the same way
//   each Enter    Enter of each line of the typical run (1000, 15, 1, 2 and
//                 the Enter of the wait) to the program's answer on screen
//   slider        a step of the weight slider to the redrawn diagram loaded
//   slow profile  the served site's first prompt at 1.5 Mbit/s with the
//                 processor 4x slower, compressed and not (bench-slow.mjs)
// then the class table's worker: rows per second for converged rows and
// for rows that each stop, and the longest main-thread gap meanwhile; a
// faculty's file of 726,000 rows beside the command (bench-table.mjs); and
// every file's size, raw and gzip-compressed.  Goals: first prompt within
// 1.5 times the floor, each Enter under 20 ms, the slow profile's first
// prompt within 1.5 s, each module at most 300 KB,
// the one file at most 600 KB, no main-thread gap over 250 ms; the exit
// status is 1 if one is missed.  Not a test: the timings depend on the
// machine and its load.
import { longestGap } from './frame-gaps.mjs';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { buildFloor } from './bench-floor.mjs';
import { benchClassTable } from './bench-table.mjs';
import { SLOW, slowFirstPrompt } from './bench-slow.mjs';
import { serve } from './serve.mjs';

const web = process.argv[2];
if (!web) {
  console.error('usage: node web/bench.mjs BUILD_WEB');
  process.exit(2);
}
const RUNS = Number(process.env.RUNS ?? 15);
const SLIDER_STEPS = 10;
const GOALS = { floorRatio: 1.5, step: 20, moduleKB: 300, singleKB: 600, gapMs: 250, slowFirstMs: 1500 };
const TABLE_ROWS = { converged: 3000, stopping: 300 };

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x) => `${x.toFixed(1)} ms`;
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

async function fresh(browser, url, ready) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(url);
  await ready(page);
  return { page, context };
}

async function floorTime(browser, url) {
  const { page, context } = await fresh(browser, url, (p) => p.waitForFunction(() => window.floorTime));
  const t = await page.evaluate(() => window.floorTime);
  await context.close();
  return t;
}

async function typicalRun(page, steps) {
  for (const [i, line] of ['1000', '15', '1', '2', ''].entries()) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
    await page.waitForFunction((n) => window.tarvelTimes.steps.length === n && document.body.dataset.state !== 'running', i + 1);
  }
  steps.push(...(await page.evaluate(() => window.tarvelTimes.steps)));
}

async function sliderSteps(page, redraws) {
  await page.waitForSelector('body[data-diagram="1000 15 1 2"]');
  await page.focus('#gs-range');
  const before = await page.evaluate(() => window.tarvelTimes.redraws.length);
  for (let i = 1; i <= SLIDER_STEPS; i++) {
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction((n) => window.tarvelTimes.redraws.length === n, before + i);
  }
  redraws.push(...(await page.evaluate((n) => window.tarvelTimes.redraws.slice(n), before)));
}

// The page and the floor loaded in turn, RUNS times each.
async function measure(browser, url, floorUrl) {
  const m = { first: [], floor: [], steps: [], redraws: [] };
  for (let run = 0; run < RUNS; run++) {
    m.floor.push(await floorTime(browser, floorUrl));
    const { page, context } = await fresh(browser, url, async (p) => {
      await p.waitForSelector('body[data-state="waiting"]');
      await p.waitForSelector('body[data-diagram]');
    });
    m.first.push(await page.evaluate(() => window.tarvelTimes.firstPrompt));
    await typicalRun(page, m.steps);
    await sliderSteps(page, m.redraws);
    await context.close();
  }
  return m;
}

function report(where, m) {
  const ratio = median(m.first) / median(m.floor);
  console.log(`${where}:`);
  console.log(`  first prompt   median ${ms(median(m.first))}, worst ${ms(Math.max(...m.first))}`);
  console.log(`  xterm.js alone median ${ms(median(m.floor))}, worst ${ms(Math.max(...m.floor))}: ${ratio.toFixed(2)}x (goal <= ${GOALS.floorRatio}x)`);
  console.log(`  each Enter     median ${ms(median(m.steps))}, worst ${ms(Math.max(...m.steps))} (goal < ${GOALS.step} ms)`);
  console.log(`  slider step    median ${ms(median(m.redraws))}, worst ${ms(Math.max(...m.redraws))}`);
  return ratio <= GOALS.floorRatio && median(m.steps) < GOALS.step;
}

function slowReport(r) {
  console.log(`slow profile (${SLOW.downKbit / 1000} Mbit/s, ${SLOW.latencyMs} ms, processor ${SLOW.cpu}x slower), median of 5 loads:`);
  console.log(`  first prompt, compressed   ${ms(r.compressed.first)}, ${kb(r.compressed.bytes)} taken (goal <= ${GOALS.slowFirstMs} ms)`);
  console.log(`  first prompt, as they are  ${ms(r.plain.first)}, ${kb(r.plain.bytes)} taken`);
  return r.compressed.first <= GOALS.slowFirstMs;
}

// The class table of `rows` rows in the page's worker: rows per second,
// and the longest gap between the main thread's animation frames meanwhile.
async function tableRate(browser, url, kind, rows) {
  const row = kind === 'converged' ? '1000,15,1,2\n' : '1000,15,1,0\n';
  const { page, context } = await fresh(browser, url, (p) => p.waitForFunction(() => window.tarvelTable));
  await page.fill('#table-input', `gs,skr,prpos,po\n${row.repeat(rows)}`);
  const started = Date.now();
  const gap = await longestGap(page, async () => {
    await page.click('#table-run');
    await page.waitForSelector('body[data-table="done"]', { timeout: 600000 });
  });
  const seconds = (Date.now() - started) / 1000;
  await context.close();
  console.log(`  ${String(rows).padStart(5)} ${kind.padEnd(9)} rows  ${(rows / seconds).toFixed(0).padStart(7)} rows/s (${seconds.toFixed(2)} s), longest main-thread gap ${ms(gap)}`);
  return gap <= GOALS.gapMs;
}

function sizes() {
  let met = true;
  console.log('sizes (raw, gzip -9):');
  const files = [...readdirSync(join(web, 'site')).filter((n) => !/\.(br|gz)$/.test(n)).map((n) => `site/${n}`), 'tarvel.html'];
  for (const name of files) {
    const bytes = readFileSync(join(web, name));
    let goal = '';
    if (name.endsWith('.wasm')) {
      goal = ` (goal <= ${GOALS.moduleKB} KB)`;
      met = met && bytes.length <= GOALS.moduleKB * 1024;
    } else if (name === 'tarvel.html') {
      goal = ` (goal <= ${GOALS.singleKB} KB)`;
      met = met && bytes.length <= GOALS.singleKB * 1024;
    }
    console.log(`  ${name.padEnd(26)} ${kb(bytes.length).padStart(9)} ${kb(gzipSync(bytes, { level: 9 }).length).padStart(9)}${goal}`);
  }
  return met;
}

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium' });
const server = await serve(join(web, 'site'), 0);
const floorDir = join(web, 'bench-floor');
const floorFile = pathToFileURL(await buildFloor(floorDir)).href;
const floorServer = await serve(floorDir, 0);
let met = true;
try {
  const site = `http://127.0.0.1:${server.address().port}/`;
  console.log(`page timings in headless Chromium, ${RUNS} fresh loads each`);
  met = report('local server', await measure(browser, site, `http://127.0.0.1:${floorServer.address().port}/`)) && met;
  met = report('file:// (tarvel.html)', await measure(browser, pathToFileURL(join(web, 'tarvel.html')).href, floorFile)) && met;
  met = slowReport(await slowFirstPrompt(browser, join(web, 'site'), 5)) && met;
  console.log("the class table's worker (local server):");
  for (const [kind, rows] of Object.entries(TABLE_ROWS)) met = (await tableRate(browser, site, kind, rows)) && met;
  // A faculty's file beside the command (TARVEL_TABLE, the Linux build's).
  if (process.env.TARVEL_TABLE) met = (await benchClassTable(browser, site, process.env.TARVEL_TABLE)) && met;
} finally {
  await browser.close();
  server.close();
  floorServer.close();
}
met = sizes() && met;
console.log(met ? 'all goals met' : 'a goal is missed');
process.exit(met ? 0 : 1);
