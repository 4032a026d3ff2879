#!/usr/bin/env node
// screenshot.mjs - the README's picture of the page: the typical run typed
// at the terminal of build-web/tarvel.html, in headless Chromium.
//
//   node web/screenshot.mjs BUILD_WEB OUT.png      (make web-screenshot)
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const [web, out] = process.argv.slice(2);
if (!web || !out) {
  console.error('usage: node web/screenshot.mjs BUILD_WEB OUT.png');
  process.exit(2);
}
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const page = await browser.newPage({ viewport: { width: 1360, height: 860 } });
  await page.goto(pathToFileURL(join(web, 'tarvel.html')).href);
  await page.waitForSelector('body[data-state="waiting"]');
  for (const line of ['1000', '15', '1', '2']) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
  await page.waitForSelector('body[data-state="waiting"][data-lines="4"]');
  await page.keyboard.press('Enter');
  await page.waitForSelector('body[data-state="finished"]');
  await page.waitForSelector('body[data-diagram="1000 15 1 2"]');
  await page.screenshot({ path: out });
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
}
