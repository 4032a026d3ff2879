// bigtable.test.mjs - a faculty's file in the class table panel, and what
// «Остановить» and a replaced study leave running, in Debian's headless
// Chromium.  The page's tables are held to the Linux tarvel-table byte for
// byte; what the page's thread and its workers do is read from the
// browser itself (animation frames, the page's workers, the renderer's CPU
// time through the DevTools protocol).
import { after, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { longestGap } from '../frame-gaps.mjs';
import { parseCsv } from '../src/csv.js';
import { tableRun } from './native.mjs';
import { assertClean, browserAndServer, openWatched } from './watched-page.mjs';

const shared = browserAndServer();
// The files a test opens, on disk: the browser reads them itself, as it
// reads a file a person picks.
const scratch = mkdtempSync(join(tmpdir(), 'tarvel-bigtable-'));
after(() => rmSync(scratch, { recursive: true, force: true }));
function onDisk(name, bytes) {
  const path = join(scratch, name);
  writeFileSync(path, bytes);
  return path;
}
const open = () => openWatched(shared.browser, shared.siteUrl, (page) => page.waitForFunction(() => window.tarvelTable && window.tarvelStudy));

// A class file of `rows` rows, every `stopEvery`-th a pressure of 0 (stop
// 200), a third refused (a PRPOS of 1.5), with names that need quotes: a
// comma, a quote, a line end inside the cell; every 1009th name holds
// `bad`, which is no text in the file's encoding: it refuses its row with
// a reason that names its line.  As text, for an encoding to give the
// bytes a spreadsheet writes.
function classText(rows, stopEvery, bad, sep = ',') {
  const lines = [['студент', 'gs', 'skr', 'prpos', 'po'].join(sep)];
  const names = ['иванов', '"петров, илья"', '"сидоров ""младший"""', '"орлов\nпервый"', 'лебедев'];
  for (let i = 0; i < rows; i++) {
    const po = i % stopEvery === stopEvery - 1 ? '0' : String(2 + (i % 5) * 0.25);
    const name = i % 1009 === 1008 ? `плохой${bad}` : names[i % names.length];
    lines.push([`${name} ${i}`, 800 + (i % 400), 10 + (i % 11), 1 + (i % 3) * 0.5, po].join(sep));
  }
  return lines.join('\r\n') + '\r\n';
}
// In Windows-1251 а-я are 0xE0-0xFF; the rest here is ASCII, and U+0098
// stands for the byte 0x98, the one that code page leaves unassigned.
const cp1251 = (text) => Buffer.from([...text].map((ch) => (ch >= 'а' && ch <= 'я' ? 0xe0 + ch.charCodeAt(0) - 0x430 : ch.charCodeAt(0))));
const classFile = (rows, stopEvery) => cp1251(classText(rows, stopEvery, '\u0098'));
// Excel's "Unicode text": UTF-16LE with its mark, tabs; a lone surrogate
// (U+D800 alone) is no text.  Buffer's utf16le writes each unit as it is.
const utf16File = (rows, stopEvery) => Buffer.from('\ufeff' + classText(rows, stopEvery, '\ud800', '\t'), 'utf16le');
// UTF-8 whose first non-ASCII text is a valid letter (it decides UTF-8),
// and whose bad bytes (C8 E2, "Ив" in Windows-1251, no UTF-8) stand in
// later rows: a slice of rows read alone from there would be taken for
// Windows-1251.
function utf8File(rows, stopEvery) {
  const [head, ...rest] = classText(rows, stopEvery, '\u0001').split('\u0001');
  return Buffer.concat([Buffer.from(head), ...rest.flatMap((r) => [Buffer.from([0xc8, 0xe2]), Buffer.from(r)])]);
}

// About 30 MB of plain rows (the file of a whole faculty).
function facultyFile() {
  const row = (i) => `${800 + (i % 400)},${10 + (i % 11)},${1 + (i % 3) * 0.5},${2 + (i % 5) * 0.25},Студент ${i}\n`;
  const parts = ['gs,skr,prpos,po,student\n'];
  let size = parts[0].length;
  for (let i = 0; size < 30e6; i++) {
    const r = row(i);
    parts.push(r);
    size += Buffer.byteLength(r);
  }
  return { bytes: Buffer.from(parts.join('')), rows: parts.length - 1 };
}

async function download(page, selector) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const chunks = [];
  for await (const c of await file.createReadStream()) chunks.push(c);
  return Buffer.concat(chunks);
}

// The renderers' CPU seconds so far (a dedicated worker is a thread of
// its page's renderer).
async function rendererCpu(cdp) {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((s, p) => s + p.cpuTime, 0);
}

// CPU seconds the renderers spend over the next `ms`.
async function cpuOver(cdp, page, ms) {
  const before = await rendererCpu(cdp);
  await page.waitForTimeout(ms);
  return (await rendererCpu(cdp)) - before;
}

const rowsDone = (page) =>
  page.evaluate(() => Number((/строк (\d+) из/.exec(document.getElementById('table-status').textContent) ?? [0, -1])[1]));

describe('a faculty-sized file in the class table panel', () => {
  it('opens 30 MB without copying it into the field or holding a frame over 100 ms, and counts the rows computed', async () => {
    const { page, context, watch } = await open();
    const { bytes, rows } = facultyFile();
    const gap = await longestGap(page, async () => {
      await page.setInputFiles('#table-file', onDisk('faculty.csv', bytes));
      await page.waitForFunction(() => /faculty\.csv/.test(document.getElementById('table-status').textContent));
      await page.click('#table-run');
      await page.waitForFunction(() => /строк [1-9]\d* из/.test(document.getElementById('table-status').textContent));
      const first = await rowsDone(page);
      await page.waitForFunction((n) => Number((/строк (\d+) из/.exec(document.getElementById('table-status').textContent) ?? [0, 0])[1]) > n + 1000, first);
    });
    assert.ok(gap <= 100, `a main-thread gap of ${gap.toFixed(0)} ms`);
    const field = await page.inputValue('#table-input');
    assert.ok(field.length < 5000, `the field holds ${field.length} characters`);
    assert.match(field, /^faculty\.csv: 29\s\d{3} КБ/);
    assert.ok(field.includes('\ngs,skr,prpos,po,student\n800,10,1,2,Студент 0\n'), field.slice(0, 200));
    // Lines of the file less its header: the progress line's total.
    assert.match(await page.textContent('#table-status'), new RegExp(`^Расчёт: строк \\d+ из ${rows}…$`));
    await page.click('#table-stop');
    assertClean(watch);
    await context.close();
  });

  it('gives the Linux command\'s CSV for a Windows-1251 file with stops and quoted cells, and draws the rows scrolled to', async () => {
    const { page, context, watch } = await open();
    const bytes = classFile(12000, 97);
    const native = tableRun(bytes, ['--bom']);
    assert.equal(native.status, 0);
    await page.setInputFiles('#table-file', onDisk('class.csv', bytes));
    await page.waitForFunction(() => /class\.csv/.test(document.getElementById('table-status').textContent));
    // The field shows the file's start as the text it is.
    assert.ok((await page.inputValue('#table-input')).includes('\nстудент,gs,skr,prpos,po\nиванов 0,800,10,1,2\n'));
    await page.click('#table-run');
    await page.waitForSelector('#download-table', { state: 'visible', timeout: 120000 });
    assert.match(await page.textContent('#table-status'), /строк вариантов 12000\./);
    assert.ok((await page.evaluate(() => window.tarvelTable.slices)) >= 2, 'computed by several workers');
    assert.ok((await download(page, '#download-table')).equals(native.out), 'the download is the Linux tarvel-table output');

    const expected = parseCsv(native.out.toString('utf8')).rows;
    for (const at of [0, 5000, 11990]) {
      // Scrolled so that row `at` is near the top of the region.
      await page.$eval('#table-view', (box, at) => {
        const row = box.querySelector('tbody tr:not(.gap)');
        box.scrollTop = at * row.getBoundingClientRect().height;
      }, at);
      await page.waitForFunction((at) => document.querySelector(`#table-view tr[aria-rowindex="${at + 2}"]`), at);
      const drawn = await page.$$eval('#table-view tbody tr:not(.gap)', (trs) =>
        trs.map((tr) => ({ index: Number(tr.getAttribute('aria-rowindex')), cells: [...tr.cells].map((td) => td.querySelector('code')?.textContent ?? td.textContent) })),
      );
      assert.ok(drawn.length < 150, `${drawn.length} rows drawn of 12000`);
      const visible = await page.$eval('#table-view', (box, at) => {
        const tr = box.querySelector(`tr[aria-rowindex="${at + 2}"]`).getBoundingClientRect();
        const b = box.getBoundingClientRect();
        return tr.bottom > b.top && tr.top < b.bottom;
      }, at);
      assert.ok(visible, `row ${at} is in view`);
      for (const { index, cells } of drawn) assert.deepEqual(cells, expected[index - 1], `row ${index - 1}`);
    }
    assertClean(watch);
    await context.close();
  });
});

describe('a large table in slices over several workers', () => {
  // Each file as the Linux command computes it; the page's download must be
  // those bytes, joined from the slices of at least two workers.
  for (const [kind, make] of [
    ['UTF-16 with tabs', utf16File],
    ['UTF-8 with stray bytes late', utf8File],
  ]) {
    it(`gives the Linux command's CSV for ${kind}, quoted line ends, refused and stopping rows`, async () => {
      const { page, context, watch } = await open();
      const bytes = make(9000, 89);
      const native = tableRun(bytes, ['--bom']);
      assert.equal(native.status, 0, native.message);
      // Rows the bad bytes refuse, their reasons naming lines of the whole
      // file far past the first slice.
      assert.match(native.out.toString('utf8'), /строка (9\d{3}|1\d{4}): байты, недопустимые/);
      await page.setInputFiles('#table-file', onDisk('class.csv', bytes));
      await page.waitForFunction(() => /class\.csv/.test(document.getElementById('table-status').textContent));
      await page.click('#table-run');
      await page.waitForSelector('#download-table', { state: 'visible', timeout: 120000 });
      assert.match(await page.textContent('#table-status'), /строк вариантов 9000\./);
      assert.ok((await page.evaluate(() => window.tarvelTable.slices)) >= 2, 'computed by several workers');
      assert.ok((await download(page, '#download-table')).equals(native.out), 'the download is the Linux tarvel-table output');
      assertClean(watch);
      await context.close();
    });
  }
});

describe('stop means stopped', () => {
  it('«Остановить» ends the table\'s worker at once: it is gone and the page\'s CPU falls idle', async () => {
    const { page, context, watch } = await open();
    const cdp = await shared.browser.newBrowserCDPSession();
    // The diagram's and the study's workers are up: the next is the table's.
    await page.waitForSelector('body[data-study="done"][data-diagram]');
    await page.setInputFiles('#table-file', onDisk('stops.csv', 'gs,skr,prpos,po\n' + '1000,15,1,2\n1000,15,1,0\n'.repeat(50000)));
    await page.waitForFunction(() => /stops\.csv/.test(document.getElementById('table-status').textContent));
    const before = page.workers().length;
    const started = page.waitForEvent('worker');
    await page.click('#table-run');
    const worker = await started;
    await page.waitForFunction(() => /строк [1-9]\d* из 100000/.test(document.getElementById('table-status').textContent));
    assert.ok((await cpuOver(cdp, page, 500)) > 0.1, 'the worker computes');
    const closed = new Promise((resolve) => worker.once('close', resolve));
    await page.click('#table-stop');
    await Promise.race([closed, page.waitForTimeout(1000).then(() => assert.fail('the worker was not ended within a second'))]);
    assert.equal(page.workers().length, before);
    assert.equal(await page.textContent('#table-status'), 'Расчёт остановлен.');
    const after = await cpuOver(cdp, page, 1000);
    assert.ok(after < 0.15, `${after.toFixed(2)} s of CPU in the second after the stop`);
    await cdp.detach();
    assertClean(watch);
    await context.close();
  });

  it('a study asked for while one is drawn replaces it: nothing of the first is shown, and its worker is ended', async () => {
    const { page, context, watch } = await open();
    const cdp = await shared.browser.newBrowserCDPSession();
    await page.waitForSelector('body[data-study="done"]');
    // Every status the study panel shows, and whether «Остановить» was
    // hidden then.
    await page.evaluate(() => {
      window.studySaid = [];
      const status = document.getElementById('study-status');
      new MutationObserver(() => window.studySaid.push({ text: status.textContent, stop: !document.getElementById('study-stop').hidden })).observe(status, {
        childList: true,
        characterData: true,
        subtree: true,
      });
    });
    await page.selectOption('#study-name', 'po');
    await page.fill('#study-from', '0');
    await page.fill('#study-to', '0');
    await page.fill('#study-count', '1000');
    await page.click('#study-draw');
    await page.waitForFunction(() => /точек [1-9]\d* из 1000/.test(document.getElementById('study-status').textContent));
    await page.fill('#study-from', '1');
    await page.fill('#study-to', '5');
    await page.fill('#study-count', '5');
    await page.click('#study-draw');
    await page.waitForSelector('body[data-study="done"]');
    await page.waitForTimeout(300);
    const said = await page.evaluate(() => window.studySaid);
    const drawn = said.filter((s) => s.text.startsWith('Построено'));
    assert.deepEqual(drawn.map((s) => s.text), ['Построено: po=1:5:5.'], JSON.stringify(said));
    assert.ok(said.every((s) => s.stop || s.text.startsWith('Построено')), 'no other word with «Остановить» hidden');
    const after = await cpuOver(cdp, page, 1000);
    assert.ok(after < 0.15, `${after.toFixed(2)} s of CPU in the second after the study was drawn`);
    await cdp.detach();
    assertClean(watch);
    await context.close();
  });
});
