// touch.test.mjs - the page on a student's phone, in Debian's headless
// Chromium: text that a touch keyboard, an input method or dictation hands
// over without keys, the answer field under the terminal, the prompt kept
// in view in a view as short as one above a soft keyboard, the loading
// line on a slow network, and the page's words and reach (its language in
// the terminal's screen-reader layer, the study's titles, targets for a
// finger, the dark scheme, axe-core).  Each run is held to the console
// screen of the Linux tarvel on the same lines (native.mjs).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { consoleRun } from './native.mjs';
import { assertClean, browserAndServer, openWatched, terminalLines, screenLines, seriousAxeFaults } from './watched-page.mjs';

const TYPICAL = ['1000', '15', '1', '2', ''];
const phone = (width, height) => ({ viewport: { width, height }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });

const shared = browserAndServer();
const open = (url, screen) => openWatched(shared.browser, url, (page) => page.waitForSelector('body[data-state="waiting"]'), screen);

// Until the page has answered `count` lines, or the run has ended.
function answered(page, count) {
  return page.waitForFunction((n) => {
    const { state, lines } = document.body.dataset;
    return state === 'finished' || state === 'trap' || (state === 'waiting' && Number(lines) === n);
  }, count);
}

// A touch keyboard's way with one line: the characters by keydown 229
// (the key unknown) and an insertText input event each, as Android's
// keyboards send them, `pause` ms apart (0: all before any timer of the
// page runs); the line end by the Enter key, or with `breakByInput` as an
// input event of its own (dictation's "new line").
async function androidLine(page, text, pause, breakByInput) {
  await page.evaluate(
    async ({ text, pause, breakByInput }) => {
      const area = document.querySelector('#terminal textarea');
      area.focus();
      const key = (type) => {
        const ev = new KeyboardEvent(type, { key: 'Unidentified', bubbles: true, cancelable: true });
        Object.defineProperty(ev, 'keyCode', { get: () => 229 });
        area.dispatchEvent(ev);
      };
      const type = (command, ch) => {
        key('keydown');
        document.execCommand(command, false, ch);
        key('keyup');
      };
      for (const ch of text) {
        type('insertText', ch);
        if (pause > 0) await new Promise((resolve) => setTimeout(resolve, pause));
      }
      if (breakByInput) type('insertLineBreak');
    },
    { text, pause, breakByInput },
  );
  if (!breakByInput) await page.keyboard.press('Enter');
}

// An input method's composition of the line, as a phone's keyboard
// composes a word: each longer text replaces the one before ('1', '10',
// ... '1000'), then it is committed, then Enter.
async function composedLine(page, text) {
  await page.focus('#terminal textarea');
  const cdp = await page.context().newCDPSession(page);
  for (let n = 1; n <= text.length; n++) {
    await cdp.send('Input.imeSetComposition', { text: text.slice(0, n), selectionStart: n, selectionEnd: n });
  }
  if (text) await cdp.send('Input.insertText', { text });
  await cdp.detach();
  await page.keyboard.press('Enter');
}

const DELIVERIES = [
  ['insertText without keys', async (page, line) => {
    await page.focus('#terminal textarea');
    if (line) await page.keyboard.insertText(line);
    await page.keyboard.press('Enter');
  }],
  ['a composition', composedLine],
  ['keydown 229 and insertText, no pause', (page, line) => androidLine(page, line, 0, false)],
  ['keydown 229 and insertText 20 ms apart, the line end as an input event', (page, line) => androidLine(page, line, 20, true)],
  ['the answer field and the keyboard\'s Enter', async (page, line) => {
    await page.locator('#answer-input').pressSequentially(line);
    await page.keyboard.press('Enter');
  }],
  ['the answer field and «Ввод»', async (page, line) => {
    await page.locator('#answer-input').pressSequentially(line);
    await page.tap('#answer-send');
    // The keyboard stays with the field for the next answer (the focus
    // goes on to «Заново» in the same moment as the run ends).
    assert.ok(await page.evaluate(() => document.activeElement.id === 'answer-input' || document.body.dataset.state === 'finished'));
  }],
];

describe('typing on a touch screen', () => {
  for (const [how, deliver] of DELIVERIES) {
    it(`the typical run by ${how}: the console's screen, each character once`, async () => {
      const native = await consoleRun(TYPICAL);
      const { page, context, watch } = await open(shared.siteUrl, phone(390, 844));
      for (const [i, line] of TYPICAL.entries()) {
        await deliver(page, line);
        await answered(page, i + 1);
      }
      await page.waitForSelector('body[data-state="finished"]');
      assert.deepEqual(await terminalLines(page), screenLines(native.screen));
      assert.equal(await page.evaluate(() => window.tarvelView.sessionText()), native.screen);
      assertClean(watch);
      await context.close();
    });
  }

  it('the answer field: shown on a touch screen with the number pad, by its switch on a desktop; echoed as typed', async () => {
    const { page, context, watch } = await open(shared.siteUrl, phone(360, 640));
    assert.equal(await page.isVisible('#answer-input'), true);
    assert.equal(await page.getAttribute('#answer-input', 'inputmode'), 'decimal');
    // The echo follows the field as it is edited, Backspace and all.
    await page.locator('#answer-input').pressSequentially('1090');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.locator('#answer-input').pressSequentially('000');
    // The line the program will read, and its echo once written.
    await page.waitForFunction(() => {
      const buffer = window.tarvelView.term.buffer.active;
      return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true).endsWith('Gs=1000');
    });
    assert.equal(await page.evaluate(() => window.tarvelView.line), '1000');
    // A finger on the terminal types into the field, not the terminal's
    // own text keyboard.
    await page.evaluate(() => document.getElementById('run-again').focus());
    await page.tap('#terminal .xterm-screen');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'answer-input');
    await context.close();

    const desktop = await open(shared.siteUrl, { viewport: { width: 1366, height: 900 } });
    assert.equal(await desktop.page.isVisible('#answer-input'), false);
    await desktop.page.check('#answer-toggle');
    assert.equal(await desktop.page.isVisible('#answer-input'), true);
    assertClean(watch);
    assertClean(desktop.watch);
    await desktop.context.close();
  });
});

// Rows of the terminal as they stand on the screen, and what is in view
// above the answer field.
function geometry(page, pattern) {
  return page.evaluate((source) => {
    const term = window.tarvelView.term;
    const buffer = term.buffer.active;
    const screen = term.element.querySelector('.xterm-screen').getBoundingClientRect();
    const cell = screen.height / term.rows;
    const at = (row) => ({ top: screen.top + (row - buffer.viewportY) * cell, bottom: screen.top + (row - buffer.viewportY + 1) * cell });
    let found = null;
    for (let i = 0; i < buffer.length && source; i++) if (new RegExp(source).test(buffer.getLine(i).translateToString(true))) found = i;
    const field = document.getElementById('answer-form').getBoundingClientRect();
    return { cursor: at(buffer.baseY + buffer.cursorY), row: found === null ? null : at(found), field: { top: field.top, bottom: field.bottom }, height: visualViewport.height };
  }, pattern ?? null);
}

describe('a view as short as one above a soft keyboard (360x340)', () => {
  it('keeps the prompt being answered in view above the field, and the result after the last Enter', async () => {
    const { page, context, watch } = await open(shared.siteUrl, phone(360, 340));
    for (const [i, line] of TYPICAL.entries()) {
      const before = await geometry(page);
      assert.ok(before.cursor.top >= 0 && before.cursor.bottom <= before.field.top, `prompt ${i + 1}: row ${before.cursor.top}..${before.cursor.bottom}, field from ${before.field.top}`);
      assert.ok(before.field.bottom <= before.height + 0.5, `prompt ${i + 1}: the field ends at ${before.field.bottom} of ${before.height}`);
      assert.equal(await page.getAttribute('#answer-input', 'inputmode'), 'decimal');
      await page.locator('#answer-input').pressSequentially(line);
      await page.keyboard.press('Enter');
      await answered(page, i + 1);
    }
    await page.waitForSelector('body[data-state="finished"]');
    const after = await geometry(page, '^Pymax=');
    assert.ok(after.row && after.row.top >= 0 && after.row.bottom <= after.height, `the result line at ${after.row?.top}..${after.row?.bottom} of ${after.height}`);
    assertClean(watch);
    await context.close();
  });
});

describe('a slow network (1.5 Mbit/s)', () => {
  it('shows from the first paint what is being fetched and how far, «Заново» disabled, until the prompt', async () => {
    const context = await shared.browser.newContext(phone(390, 844));
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // Each frame's loading line, «Заново» and state, from the first.
    await page.addInitScript(() => {
      window.loadingFrames = [];
      const look = () => {
        const line = document.getElementById('console-loading');
        const again = document.getElementById('run-again');
        if (line && again) window.loadingFrames.push({ text: line.hidden ? null : line.textContent, disabled: again.disabled, state: document.body.dataset.state });
        if (document.body?.dataset.state !== 'waiting') requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.5e6 / 8, uploadThroughput: 0.75e6 / 8 });
    await page.goto(shared.siteUrl);
    await page.waitForSelector('body[data-state="waiting"]', { timeout: 60000 });
    const frames = await page.evaluate(() => window.loadingFrames);
    assert.deepEqual(errors, []);
    assert.match(frames[0].text, /^Загружается программа tarvel/);
    const waiting = frames.findIndex((f) => f.state === 'waiting');
    // The bytes that came, of the sizes where the server tells them.
    const counts = frames.slice(0, waiting).map((f) => /: (\d+) (?:из (\d+) КБ \(\d+ %\)|КБ)…$/.exec(f.text ?? '')).filter(Boolean);
    assert.ok(counts.length >= 3, `${counts.length} frames counted the bytes`);
    const done = counts.map((m) => Number(m[1]));
    assert.deepEqual(done, [...done].sort((a, b) => a - b), 'the count only grows');
    assert.ok(counts.every((m) => m[2] === undefined || Number(m[1]) <= Number(m[2])));
    // «Заново» waits for the program: disabled while anything is fetched.
    assert.ok(frames.filter((f) => f.state === 'loading').every((f) => f.disabled));
    assert.equal(frames[waiting].text, null, 'the line gives way to the prompt');
    assert.equal(await page.isDisabled('#run-again'), false);
    await context.close();
  });
});

describe('words and reach', () => {
  it("the terminal's screen-reader layer speaks the page's language", async () => {
    const { page, context, watch } = await open(shared.siteUrl, { viewport: { width: 1366, height: 900 } });
    assert.equal(await page.getAttribute('#terminal textarea', 'aria-label'), 'Ввод для программы tarvel');
    // The typical run writes more rows after the last line than are read
    // out at once: the live region says so, in Russian.
    for (const line of TYPICAL) {
      await page.keyboard.type(line);
      await page.keyboard.press('Enter');
    }
    await page.waitForSelector('body[data-state="finished"]');
    await page.waitForFunction(() => document.querySelector('#terminal .live-region').textContent.includes('читайте строки терминала по одной'));
    const announced = await page.textContent('#terminal .live-region');
    assert.doesNotMatch(announced, /announce|navigate|Terminal input/);
    assertClean(watch);
    await context.close();
  });

  it('the study is told against its input in the genitive', async () => {
    const { page, context, watch } = await open(shared.siteUrl, { viewport: { width: 1366, height: 900 } });
    await page.waitForSelector('body[data-study="done"]');
    assert.match(await page.getAttribute('#study', 'alt'), /в зависимости от давления в пневматике po$/);
    for (const [name, from, to, words] of [['gs', '800', '1200', 'веса самолёта Gs'], ['skr', '12', '18', 'площади крыла Skr']]) {
      await page.selectOption('#study-name', name);
      await page.fill('#study-from', from);
      await page.fill('#study-to', to);
      await page.fill('#study-count', '3');
      await page.click('#study-draw');
      await page.waitForFunction((n) => document.getElementById('study').alt.startsWith(`Исследование ${n}=`), name);
      assert.ok((await page.getAttribute('#study', 'alt')).endsWith(`в зависимости от ${words}`), await page.getAttribute('#study', 'alt'));
    }
    assertClean(watch);
    await context.close();
  });

  // Two phones upright, and one on its side (wider than the phone layout).
  for (const [width, height] of [[360, 800], [390, 800], [844, 390]]) {
    it(`every control a finger can hit, 44x44 px or more, at ${width}x${height}`, async () => {
      const { page, context, watch } = await open(shared.siteUrl, phone(width, height));
      for (const line of TYPICAL) {
        await page.locator('#answer-input').pressSequentially(line);
        await page.keyboard.press('Enter');
      }
      await page.waitForSelector('body[data-state="finished"]');
      await page.waitForSelector('body[data-study="done"]');
      const small = await page.$$eval('a.button, button, input, select, summary, textarea', (els) =>
        els
          .filter((e) => e.checkVisibility() && !e.closest('dialog, .xterm'))
          // A checkbox is hit by its label.
          .map((e) => (e.type === 'checkbox' ? e.closest('label') : e))
          .map((e) => ({ what: e.id || e.textContent.trim().slice(0, 30), box: e.getBoundingClientRect() }))
          .filter(({ box }) => box.width < 44 || box.height < 44)
          .map(({ what, box }) => `${what}: ${Math.round(box.width)}x${Math.round(box.height)}`),
      );
      assert.deepEqual(small, []);
      assertClean(watch);
      await context.close();
    });
  }

  for (const scheme of ['light', 'dark']) {
    for (const [width, screen] of [[360, phone(360, 740)], [390, phone(390, 844)], [1366, { viewport: { width: 1366, height: 900 } }]]) {
      it(`axe-core: no serious or critical fault at ${width} px, ${scheme}`, async () => {
        const { page, context, watch } = await open(shared.siteUrl, { ...screen, colorScheme: scheme });
        for (const line of TYPICAL) {
          await page.keyboard.type(line);
          await page.keyboard.press('Enter');
        }
        await page.waitForSelector('body[data-state="finished"]');
        await page.waitForSelector('body[data-study="done"]');
        const ground = await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
        assert.equal(ground, scheme === 'dark' ? 'rgb(20, 23, 28)' : 'rgb(255, 255, 255)');
        const faults = await seriousAxeFaults(page);
        assert.deepEqual(faults, []);
        assertClean(watch);
        await context.close();
      });
    }
  }
});
