// watched-page.mjs - what the page's browser suites share: Debian's
// headless Chromium and the local server for the whole suite, and a fresh
// page that is watched.  No page may send a request anywhere but to where
// it came from (its own origin, or for the one file from disk that file,
// and its blob: and data: URLs), nor log an error.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

export const WEB = process.env.TARVEL_WEB ?? new URL('../../build-web', import.meta.url).pathname;
const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';

// Starts the browser and the server before the suite's tests and stops
// them after; the returned object's fields are set once they are up.
export function browserAndServer() {
  const shared = { browser: null, server: null, siteUrl: '', fileUrl: pathToFileURL(join(WEB, 'tarvel.html')).href };
  before(async () => {
    // playwright-core passes --no-sandbox itself.
    shared.browser = await chromium.launch({ executablePath: CHROMIUM });
    shared.server = await serve(join(WEB, 'site'), 0);
    shared.siteUrl = `http://127.0.0.1:${shared.server.address().port}/`;
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}

// A fresh page at `url`, watched: a request beyond the page is refused
// and noted, and so is every error it logs and every answer of 400 or
// more (a missing icon among them); `ready(page)` waits until the page is
// ready for the test.
// `screen`: the context's options (viewport, isMobile, hasTouch), the
// desktop's by default.
export const DESKTOP = { viewport: { width: 1400, height: 1000 } };
export const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

export async function openWatched(browser, url, ready, screen = DESKTOP) {
  const context = await browser.newContext({ acceptDownloads: true, ...screen });
  const page = await context.newPage();
  const watch = { strays: [], errors: [] };
  const own = new URL(url);
  const allowed = (u) =>
    u.startsWith('blob:') || u.startsWith('data:') || (own.protocol === 'file:' ? u === url : new URL(u).origin === own.origin);
  await context.route('**/*', (route) => {
    if (allowed(route.request().url())) return route.fallback();
    watch.strays.push(route.request().url());
    return route.abort();
  });
  page.on('request', (r) => {
    if (!allowed(r.url())) watch.strays.push(r.url());
  });
  page.on('console', (m) => {
    if (m.type() === 'error') watch.errors.push(m.text());
  });
  page.on('pageerror', (e) => watch.errors.push(e.message));
  page.on('response', (r) => {
    if (r.status() >= 400) watch.errors.push(`${r.status()} ${r.url()}`);
  });
  await page.goto(url);
  await ready(page);
  return { page, context, watch };
}

export function assertClean(watch) {
  assert.deepEqual(watch.strays, [], 'requests beyond the page');
  assert.deepEqual(watch.errors, [], 'errors in the browser console');
}

// The terminal's text: its rows, wrapped ones joined, trailing empty rows
// dropped; written spaces stay (only cells never written are trimmed).
export async function terminalLines(page) {
  const lines = await page.evaluate(() => {
    const buffer = window.tarvelView.term.buffer.active;
    const rows = [];
    for (let i = 0; i < buffer.length; i++) {
      const row = buffer.getLine(i);
      if (row.isWrapped && rows.length > 0) rows[rows.length - 1] += row.translateToString(true);
      else rows.push(row.translateToString(true));
    }
    return rows;
  });
  while (lines.length > 0 && lines.at(-1) === '') lines.pop();
  return lines;
}

// A console screen's lines (CR LF), trailing empty ones dropped, to hold
// terminalLines() to.
export function screenLines(screen) {
  const lines = screen.split('\r\n');
  while (lines.length > 0 && lines.at(-1) === '') lines.pop();
  return lines;
}

const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// axe-core's serious and critical violations in `selector` of the page
// (all of it by default), each as "rule: the elements it found".
export async function seriousAxeFaults(page, selector = null) {
  await page.evaluate(AXE);
  return page.evaluate(async (within) => {
    const r = await window.axe.run(within ?? document);
    return r.violations.filter((v) => ['serious', 'critical'].includes(v.impact)).map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
  }, selector);
}
