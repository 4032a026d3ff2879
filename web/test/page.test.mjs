// page.test.mjs - the page in Debian's headless Chromium, held to the Linux
// programs: whole runs typed at the terminal, from the local server and as
// the one file opened from disk.
//
// Each case types its lines and compares what the terminal shows with the
// console screen of the Linux tarvel on the same lines (native.mjs), the
// session download with that screen, the tarvel.out download with the
// Linux report, and the diagram's files with the Linux tarvel-diagram's.  No
// page may send a request anywhere but to where it came from, nor log an
// error.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { consoleRun, diagramJson, diagramSvg } from './native.mjs';
import { assertClean, browserAndServer, openWatched, terminalLines, screenLines } from './watched-page.mjs';

// The typical run, each prompt given letters, empty lines, a value beyond a
// double, a flag beyond 16 bits, the endless course, two numbers on a line,
// a line corrected with Backspace.
const CASES = [
  { name: 'the typical run', lines: ['1000', '15', '1', '2', ''] },
  { name: 'letters for the weight', lines: ['abc'] },
  { name: 'letters for the wing area', lines: ['1000', 'abc'] },
  { name: 'letters for the flag', lines: ['1000', '15', 'abc'] },
  { name: 'letters for the pressure', lines: ['1000', '15', '1', 'abc'] },
  { name: 'empty lines before the numbers', lines: ['', '1000', '', '15', '1', '', '2', ''] },
  { name: '1e400 for the weight', lines: ['1e400', '15'] },
  { name: '1e400 for the pressure', lines: ['1000', '15', '1', '1e400'] },
  { name: 'a flag of 99999', lines: ['1000', '15', '99999', '2'] },
  { name: 'the endless course', lines: ['30', '15', '1', '2', ''] },
  { name: 'two numbers on one line, the maximum-work case', lines: ['1000 15', '18', '0', '4', ''] },
  { name: 'a line corrected with Backspace', lines: ['1000', '15', '1', '2', ''], typed: ['1090\b\b\b000', '15', '1', '7\b2', ''] },
  {
    name: 'a line longer than a row, erased with Backspace',
    lines: ['1000', '15', '1', '2', ''],
    typed: ['9'.repeat(70) + '\b'.repeat(70) + '1000', '15', '1', '2', ''],
  },
  { name: 'a weight of 300 digits', lines: ['1' + '0'.repeat(299), '15', '1', '2', ''] },
  { name: 'Cyrillic letters for the weight', lines: ['тысяча'] },
];

// What stopped a run, as the page must say it beside the stop's number.
const STOP_WORDS = {
  106: 'введённый текст не читается как число',
  200: 'деление на ноль',
  201: 'признак посадки вне пределов',
  205: 'переполнение',
  207: 'недопустимая операция',
};

// A module whose start traps at once (unreachable): what the page does
// when the program's module fails.
const TRAPPING_MODULE = Buffer.from(
  '0061736d01000000' + '010401600000' + '03020100' + '0503010001' +
    '0713' + '02066d656d6f72790200' + '065f73746172740000' + '0a0501030000' + '0b',
  'hex',
);

const shared = browserAndServer();
const open = (url) =>
  openWatched(shared.browser, url, (page) => page.waitForSelector('body[data-state="waiting"]'));

// Waits until the page has answered `count` lines, or the run has ended.
function answered(page, count) {
  return page.waitForFunction(
    (n) => {
      const { state, lines } = document.body.dataset;
      return state === 'finished' || state === 'trap' || (state === 'waiting' && Number(lines) === n);
    },
    count,
  );
}

// Types each line and Enter, waiting for the answer to each; '\b' in a
// line is a Backspace.
const BACKSPACE = '\b';
async function typeLines(page, lines) {
  for (const [i, line] of lines.entries()) {
    for (const part of line.split(/(\x08|[^\x00-\x7f]+)/)) {
      if (part === BACKSPACE) await page.keyboard.press('Backspace');
      else if (/^[^\x00-\x7f]/.test(part)) await typeOnRussianLayout(page, part);
      else if (part) await page.keyboard.type(part);
    }
    await page.keyboard.press('Enter');
    await answered(page, i + 1);
  }
}

// Letters of a Russian keyboard layout: a key with its character, as the
// browser gets it from such a keyboard (Playwright's own typing offers
// characters beyond the US layout as text input without a key instead).
async function typeOnRussianLayout(page, text) {
  const cdp = await page.context().newCDPSession(page);
  for (const ch of text) {
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
  }
  await cdp.detach();
}

async function finished(page) {
  await page.waitForFunction(() => ['finished', 'trap'].includes(document.body.dataset.state));
}

async function download(page, selector) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

// The four inputs the prompts took: the lines read, less the blank ones,
// each its first number as a prompt takes it (up to a blank, at most 255
// characters).
function inputTexts(lines, read) {
  return lines
    .slice(0, read)
    .filter((l) => /[^ ]/.test(l))
    .slice(0, 4)
    .map((l) => l.trim().split(' ')[0].slice(0, 255));
}

async function diagramOf(page, texts) {
  await page.waitForSelector(`body[data-diagram="${texts.join(' ')}"]`);
  const json = await download(page, '#download-json');
  assert.equal(json.name, 'tarvel.json');
  return json.bytes;
}

// What a case must show, given the console's run on the same lines.
async function checkRun(page, lines, native) {
  assert.deepEqual(await terminalLines(page), screenLines(native.screen));

  const session = await download(page, '#download-session');
  assert.equal(session.name, 'tarvel-session.txt');
  assert.equal(session.bytes.toString('utf8'), native.screen);

  const report = await download(page, '#download-report');
  assert.equal(report.name, 'tarvel.out');
  assert.ok(report.bytes.equals(native.report), 'tarvel.out as the Linux program writes it');

  const status = await page.textContent('#run-status');
  assert.match(status, new RegExp(`код завершения ${native.status}\\b`));
  // A stop is told by its number and what stopped it, in the page's words.
  if (STOP_WORDS[native.status]) assert.ok(status.includes(`остановка ${native.status}: ${STOP_WORDS[native.status]}`), status);

  const texts = inputTexts(lines, native.read);
  if (texts.length === 4) await checkDiagram(page, texts);
}

// The diagram of four inputs: the figures and the picture of the Linux
// tarvel-diagram, or where it draws none, its message.
async function checkDiagram(page, texts) {
  const expected = diagramJson(texts);
  if (expected.status === 0 || expected.status === 1 || expected.status === 3) {
    assert.ok((await diagramOf(page, texts)).equals(expected.json), 'the diagram figures');
    const svg = await download(page, '#download-svg');
    assert.equal(svg.name, 'tarvel.svg');
    assert.ok(svg.bytes.equals(diagramSvg(texts)), 'the picture');
    return;
  }
  await page.waitForSelector(`body[data-diagram="${texts.join(' ')}"]`);
  // The page says it in its own words, a stop by its number; the program's
  // own message beside it is its first line, never its usage text.
  // The page tells it in the command's own words, with its status.
  const shown = await page.textContent('#diagram-status');
  assert.ok(shown.includes(`код завершения ${expected.status}`), shown);
  assert.ok(shown.includes(expected.message.split('\n')[0].replace('tarvel-diagram: ', '')), shown);
  assert.equal(await page.textContent('#diagram-message'), expected.message.split('\n')[0]);
  assert.equal(await page.isVisible('#download-json'), false);
}

for (const [where, url] of [
  ['from the local server', () => shared.siteUrl],
  ['as one file from disk', () => shared.fileUrl],
]) {
  describe(`the page ${where}`, () => {
    for (const c of CASES) {
      it(`${c.name}: as at the console`, async () => {
        const native = await consoleRun(c.lines);
        const { page, context, watch } = await open(url());
        await typeLines(page, c.typed ?? c.lines);
        await finished(page);
        await checkRun(page, c.lines, native);
        assertClean(watch);
        await context.close();
      });
    }

    it('all lines typed ahead at once: as typed one by one', async () => {
      const lines = ['1000', '15', '1', '2', ''];
      const native = await consoleRun(lines);
      for (const deliver of [
        (page) => page.keyboard.type(lines.join('\n') + '\n'),
        (page) => page.evaluate((text) => window.tarvelView.term.paste(text), lines.join('\r') + '\r'),
      ]) {
        const { page, context, watch } = await open(url());
        await deliver(page);
        await finished(page);
        await checkRun(page, lines, native);
        assertClean(watch);
        await context.close();
      }
    });

    it('a tab in pasted text: a blank to the program, as at the console', async () => {
      const lines = ['1000\t15', '18', '0', '4', ''];
      const native = await consoleRun(lines);
      const { page, context, watch } = await open(url());
      await page.evaluate((text) => window.tarvelView.term.paste(text), lines.join('\r') + '\r');
      await finished(page);
      // On screen the tab is one space; the session holds it as typed.
      const shown = screenLines(native.screen).map((l) => l.replace('\t', ' '));
      assert.deepEqual(await terminalLines(page), shown);
      assert.equal((await download(page, '#download-session')).bytes.toString('utf8'), native.screen);
      assert.ok((await download(page, '#download-report')).bytes.equals(native.report));
      assertClean(watch);
      await context.close();
    });

    it('by keyboard alone: Tab to the report, a slider moved with the arrow keys, run again', async () => {
      const lines = ['1000', '15', '1', '2', ''];
      const native = await consoleRun(lines);
      const { page, context, watch } = await open(url());
      await typeLines(page, lines);
      await finished(page);

      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'download-report');
      const [report] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
      assert.ok(readFileSync(await report.path()).equals(native.report));

      await page.focus('#gs-range');
      await page.keyboard.press('ArrowRight');
      const moved = ['1010', '15', '1', '2'];
      assert.equal(await page.inputValue('#gs-text'), '1010');
      await checkDiagram(page, moved);

      await page.focus('#run-again');
      await page.keyboard.press('Enter');
      await page.waitForSelector('body[data-state="waiting"][data-lines="0"]');
      assert.equal(await page.evaluate(() => document.activeElement.closest('#terminal') !== null), true);
      const again = ['30', '15', '1', '2'];
      await typeLines(page, again);
      await finished(page);
      assert.deepEqual(await terminalLines(page), screenLines((await consoleRun(again)).screen));
      assertClean(watch);
      await context.close();
    });

    it('the model for the student: its fold opens on the model, heading and worked example', async () => {
      const { page, context, watch } = await open(url());
      await page.click('#model-title');
      await page.waitForSelector('#model .model-text h1');
      const heading = await page.textContent('#model .model-text h1');
      assert.equal(heading, 'Модель нагрузки на основную стойку шасси: расчёт вручную');
      assert.ok((await page.textContent('#model .model-text')).includes('Anorm'));
      assert.equal(await page.locator('#model .model-text a, #model .model-text img').count(), 0);
      assertClean(watch);
      await context.close();
    });

    it('reaches a screen reader: the terminal text in its accessibility tree, Russian page texts', async () => {
      const { page, context, watch } = await open(url());
      assert.equal(await page.getAttribute('html', 'lang'), 'ru');
      await page.waitForFunction(() =>
        document.querySelector('.xterm-accessibility-tree')?.textContent.includes('Вес самолета в кг Gs='),
      );
      assertClean(watch);
      await context.close();
    });
  });
}

it('a module that traps: a clear message and run again, nothing hangs', async () => {
  const { page, context } = await (async () => {
    const context = await shared.browser.newContext();
    await context.route('**/tarvel.wasm', (route) =>
      route.fulfill({ status: 200, contentType: 'application/wasm', body: TRAPPING_MODULE }),
    );
    const page = await context.newPage();
    await page.goto(shared.siteUrl);
    return { page, context };
  })();
  await page.waitForSelector('body[data-state="trap"]');
  assert.match(await page.textContent('#run-status'), /Сбой модуля WebAssembly/);
  assert.equal(await page.isVisible('#run-again'), true);
  assert.equal(await page.isVisible('#download-report'), false);
  await page.click('#run-again');
  await page.waitForSelector('body[data-state="trap"]');
  await context.close();
});
