#!/usr/bin/env node
// screenshot.mjs - the pictures of the page in docs/: the typical run typed
// at the terminal of build-web/tarvel.html in headless Chromium, once on a
// desktop's screen and once on a phone's (390x844, touch), the phone's the
// whole length of the page.
//
//   node web/screenshot.mjs BUILD_WEB DOCS_DIR      (make web-screenshot)
//   -> DOCS_DIR/web-page.png, DOCS_DIR/web-page-phone.png
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const [web, docs] = process.argv.slice(2);
if (!web || !docs) {
  console.error('usage: node web/screenshot.mjs BUILD_WEB DOCS_DIR');
  process.exit(2);
}
const SCREENS = [
  ['web-page.png', { viewport: { width: 1360, height: 860 } }, false],
  ['web-page-phone.png', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 1 }, true],
];

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium' });
try {
  for (const [name, screen, fullPage] of SCREENS) {
    const page = await browser.newPage(screen);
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
    await page.waitForSelector('body[data-study="done"]');
    // The panels below the console are painted as they come near the
    // screen; a picture of the whole length is taken as a reader scrolling
    // down would see each of them.
    if (fullPage) await page.addStyleTag({ content: 'main > section { content-visibility: visible !important; }' });
    await page.screenshot({ path: join(docs, name), fullPage });
    console.log(`wrote ${join(docs, name)}`);
    await page.close();
  }
} finally {
  await browser.close();
}
