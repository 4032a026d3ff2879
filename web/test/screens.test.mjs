// screens.test.mjs - the page as a person sees it on a desktop (1400x1000)
// and on a phone (390x844, touch), in Debian's headless Chromium: the
// layout, the summary and the report in the page's own font, the picture
// across the window, the class table as a table, the work off the main
// thread with its progress and «Остановить», «Заново», the words of a
// stop, and axe-core's count of serious faults.  Expected figures are the
// typical run's (1000 kg, 15 m², flag 1, 2 kg/cm²): a result line of 821,
// 0.069, 0.493, 2304, 278 and a report table from 0.049 / 118 up.
import { longestGap } from '../frame-gaps.mjs';
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { consoleRun } from './native.mjs';
import { DESKTOP, PHONE, assertClean, browserAndServer, openWatched, seriousAxeFaults } from './watched-page.mjs';

const TYPICAL = ['1000', '15', '1', '2', ''];
const SCREENS = [
  ['desktop', DESKTOP],
  ['phone', PHONE],
];

const shared = browserAndServer();
const open = (url, screen) => openWatched(shared.browser, url, (page) => page.waitForSelector('body[data-state="waiting"]'), screen);

async function typeRun(page, lines) {
  for (const line of lines) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => ['finished', 'trap'].includes(document.body.dataset.state));
}

// Arms the page's own clock: from the first `event` on `trigger` to the
// moment `done` holds ({ text: [selector, text] } or { selector }), checked
// on every change of the page; `elapsed(page)` then gives the milliseconds.
// Taken in the page, so that what is timed is the page's answer, not the
// test's round trips to the browser, which a loaded machine stretches.
function armClock(page, trigger, event, done) {
  return page.evaluate(
    ({ trigger, event, done }) => {
      const holds = () => (done.text ? document.querySelector(done.text[0])?.textContent === done.text[1] : document.querySelector(done.selector) !== null);
      window.tarvelClock = new Promise((resolve) => {
        const start = () => {
          const from = performance.now();
          const observer = new MutationObserver(() => check());
          const check = () => {
            if (!holds()) return false;
            observer.disconnect();
            resolve(performance.now() - from);
            return true;
          };
          if (!check()) observer.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
        };
        document.querySelector(trigger).addEventListener(event, start, { capture: true, once: true });
      });
    },
    { trigger, event, done },
  );
}
const elapsed = (page) => page.evaluate(() => window.tarvelClock);

// Where the console's first column stands against its panel's.
function columnOne(page) {
  return page.evaluate(() => {
    const box = document.getElementById('terminal').getBoundingClientRect();
    const row = document.querySelector('#terminal .xterm-rows > div').getBoundingClientRect();
    return { box: box.left, row: row.left, scroll: document.getElementById('terminal').scrollLeft };
  });
}

for (const [size, screen] of SCREENS) {
  describe(`the page on a ${size}`, () => {
    it('fits the screen: no sideways scroll of the page, column 1 in view after a run, the summary in the page font', async () => {
      const { page, context, watch } = await open(shared.siteUrl, screen);
      // A 300-digit weight scrolls the console sideways while it is typed.
      await typeRun(page, ['1' + '0'.repeat(299), '15', '1', '2', '']);
      // On a phone the answer field has the focus; the frame is the terminal's.
      await page.evaluate(() => document.querySelector('#terminal textarea').focus({ preventScroll: true }));
      const layout = await page.evaluate(() => ({
        page: document.scrollingElement.scrollWidth,
        width: innerWidth,
        stacked: document.getElementById('diagram-panel').getBoundingClientRect().top >= document.getElementById('console-panel').getBoundingClientRect().bottom,
        font: window.tarvelView.term.options.fontSize,
        frame: getComputedStyle(document.getElementById('terminal')).outlineStyle,
      }));
      assert.ok(layout.page <= layout.width, `the page is ${layout.page} px wide on a ${layout.width} px screen`);
      assert.equal(layout.stacked, size === 'phone', 'the panels stack on a phone only');
      assert.ok(layout.font >= 10, `console font ${layout.font} px`);
      assert.equal(layout.frame, 'solid', 'the focus frame is drawn round the console panel');
      const column = await columnOne(page);
      assert.equal(column.scroll, 0);
      assert.ok(column.row >= column.box, `column 1 at ${column.row}, the panel at ${column.box}`);

      await page.goto(shared.siteUrl);
      await page.waitForSelector('body[data-state="waiting"]');
      await typeRun(page, TYPICAL);
      // The verdict comes with the diagram of the same inputs (the
      // variant's own decision: a balance, or no overshoot).
      await page.waitForFunction(() => document.getElementById('run-summary').textContent.includes('баланс работ найден'));
      const summary = await page.evaluate(() => {
        const box = document.getElementById('run-summary');
        return { values: box.dataset.values, text: box.textContent, font: parseFloat(getComputedStyle(box.querySelector('dd')).fontSize) };
      });
      assert.equal(summary.values, '821 0.069 0.493 2304 278');
      assert.ok(summary.text.includes('баланс работ найден'), summary.text);
      assert.ok(summary.font >= 12, `summary font ${summary.font} px`);
      const report = await page.$$eval('#report-view tbody tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent).join(' ')));
      assert.equal(report.length, 10);
      assert.equal(report[0], '0.049 118 69 3519 0.059 8.0');
      assert.ok(parseFloat(await page.$eval('#report-view td', (td) => getComputedStyle(td).fontSize)) >= 12);
      assertClean(watch);
      await context.close();
    });

    it('shows each picture across the window, zoomed by wheel or pinch, back by Escape or the close button; never a broken image', async () => {
      const { page, context, watch } = await open(shared.siteUrl, screen);
      const broken = () => page.$$eval('img', (imgs) => imgs.filter((i) => i.checkVisibility() && !(i.complete && i.naturalWidth > 0)).map((i) => i.id));
      assert.deepEqual(await broken(), [], 'no broken image at load');
      await page.waitForSelector('body[data-study="done"]');
      await page.waitForSelector('#diagram-open:not([hidden])');
      assert.deepEqual(await broken(), [], 'no broken image once drawn');
      // The dialog's close event comes a task after it closed: each round
      // waits for it, so that nothing the page does then is left behind.
      await page.evaluate(() => {
        window.viewerCloses = 0;
        document.getElementById('viewer').addEventListener('close', () => window.viewerCloses++);
      });
      let closes = 0;
      for (const [name, opener, how] of [
        ['diagram', 'diagram-open', () => page.click('#diagram-open')],
        ['study', 'study-open', async () => {
          await page.focus('#study-open');
          await page.keyboard.press('Enter');
        }],
        ['diagram', 'diagram-full', () => page.click('#diagram-full')],
      ]) {
        await how();
        await page.waitForSelector('#viewer[open]');
        const shown = await page.$eval('#viewer-img', (img) => {
          const r = img.getBoundingClientRect();
          return { w: r.width, h: r.height };
        });
        const { width, height } = screen.viewport;
        assert.ok(shown.w >= width * 0.95 && shown.h >= height * 0.75, `${name}: ${shown.w}x${shown.h} on ${width}x${height}`);
        if (screen.hasTouch) await pinch(page);
        else {
          await page.mouse.move(width / 2, height / 2);
          await page.mouse.wheel(0, -400);
        }
        await page.waitForFunction(() => Number(document.getElementById('viewer').dataset.scale) > 1.2);
        if (name === 'study') await page.click('#viewer-close');
        else await page.keyboard.press('Escape');
        await page.waitForFunction((n) => window.viewerCloses === n, ++closes);
        assert.equal(await page.evaluate(() => document.activeElement.id), opener, 'the focus back where it was');
      }
      // A keyboard user who moves on as soon as the picture is closed is
      // not pulled back to its opener when the close event comes.
      await page.click('#diagram-open');
      await page.waitForSelector('#viewer[open]');
      const settled = await page.evaluate(async () => {
        const dialog = document.getElementById('viewer');
        const closed = new Promise((resolve) => dialog.addEventListener('close', resolve, { once: true }));
        dialog.close();
        document.getElementById('study-open').focus();
        await closed;
        await new Promise((resolve) => setTimeout(resolve, 50));
        return document.activeElement.id;
      });
      assert.equal(settled, 'study-open', 'the focus where the user moved it');
      assertClean(watch);
      await context.close();
    });

    it('checks 0 serious or critical faults with axe-core, after a run', async () => {
      const { page, context, watch } = await open(shared.siteUrl, screen);
      await typeRun(page, TYPICAL);
      await page.waitForSelector('body[data-study="done"]');
      const faults = await seriousAxeFaults(page);
      assert.deepEqual(faults, []);
      assertClean(watch);
      await context.close();
    });
  });
}

// Two fingers moving apart over the picture.
async function pinch(page) {
  const cdp = await page.context().newCDPSession(page);
  const at = (dx) => [
    { x: 195 - dx, y: 420, id: 1 },
    { x: 195 + dx, y: 420, id: 2 },
  ];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(20) });
  for (let dx = 30; dx <= 120; dx += 10) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(dx) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

describe('the class table panel', () => {
  // Every outcome once: converged, endless, a stop, a refused row, no overshoot.
  const TABLE = 'student,gs,skr,prpos,po\r\nИванов,1000,15,1,2\r\nПетров,30,15,1,2\r\nСидоров,1000,15,1,0\r\nЛебедев,abc,15,1,2\r\nВолков,3000,18,1,4\r\n';

  it('shows the result as a table: every row, a sticky header, the status in words, sorted by a column from the keyboard', async () => {
    const { page, context, watch } = await open(shared.siteUrl);
    await page.fill('#table-input', TABLE);
    await page.click('#table-run');
    await page.waitForSelector('#table-view table');
    const rows = await page.$$eval('#table-view tbody tr', (trs) => trs.map((tr) => tr.querySelector('.status').className + ' | ' + tr.querySelector('.status').textContent));
    assert.equal(rows.length, 5);
    for (const [i, [kind, words]] of [
      ['outcome-converged', 'converged баланс работ найден'],
      ['outcome-endless', 'endless баланс работ не найден'],
      ['outcome-stop', 'stop 200 остановка 200: деление на ноль'],
      ['outcome-refused', 'refused вход не принят'],
      ['outcome-no-overshoot', 'no-overshoot баланса нет: перебега нет до 0.70 м'],
    ].entries()) {
      assert.ok(rows[i].includes(kind) && rows[i].includes(words), rows[i]);
    }
    assert.equal(await page.$eval('#table-view th', (th) => getComputedStyle(th).position), 'sticky');
    // The reason stands on its row, in the page's language.
    assert.match(await page.$eval('#table-view tbody tr:nth-child(3)', (tr) => tr.textContent), /деление на ноль/);
    // gs by value, by Enter on its header: 30, 1000, 1000, 3000, then the letters.
    await page.focus('#table-view th:nth-child(2) button');
    await page.keyboard.press('Enter');
    const gs = await page.$$eval('#table-view tbody tr td:nth-child(2)', (tds) => tds.map((td) => td.textContent));
    assert.deepEqual(gs, ['30', '1000', '1000', '3000', 'abc']);
    assert.equal(await page.$eval('#table-view th:nth-child(2)', (th) => th.getAttribute('aria-sort')), 'ascending');
    assertClean(watch);
    await context.close();
  });

  it('computes 30,000 stopping rows off the main thread, shows the rows done, and «Остановить» ends it at once', async () => {
    const { page, context, watch } = await open(shared.siteUrl);
    // Opened as a file: 30,000 lines typed into the field would take the
    // test's time, and the browser's own layout of such a field holds a
    // frame by itself.
    const buffer = Buffer.from('gs,skr,prpos,po\n' + '1000,15,1,0\n'.repeat(30000));
    await page.setInputFiles('#table-file', { name: 'stops.csv', mimeType: 'text/csv', buffer });
    await page.waitForFunction(() => /stops\.csv/.test(document.getElementById('table-status').textContent));
    const gap = await longestGap(page, async () => {
      await page.click('#table-run');
      // Stopped once a tenth is done: what is left takes the worker nine
      // times as long as that tenth, on any machine, so it is still at work.
      await page.waitForFunction(() => Number(/строк (\d+) из 30000/.exec(document.getElementById('table-status').textContent)?.[1]) >= 3000);
    });
    assert.ok(gap < 250, `a main-thread gap of ${gap} ms`);
    assert.equal(await page.isVisible('#table-stop'), true, 'still computing');
    await armClock(page, '#table-stop', 'keydown', { text: ['#table-status', 'Расчёт остановлен.'] });
    await page.focus('#table-stop');
    await page.keyboard.press('Enter');
    const stopped = await elapsed(page);
    assert.ok(stopped < 1000, `stopped after ${stopped} ms`);
    assert.equal(await page.isVisible('#table-stop'), false);
    // A fresh worker takes the next table.
    await page.click('#table-close');
    await page.fill('#table-input', 'gs,skr,prpos,po\n1000,15,1,2\n');
    await page.click('#table-run');
    await page.waitForSelector('#table-view tbody tr');
    assert.equal(await page.$eval('#table-view tbody tr .status code', (c) => c.textContent), 'converged');
    assertClean(watch);
    await context.close();
  });
});

describe('the study panel', () => {
  it('draws a 10,000-point study of stops off the main thread, showing the points done, until «Остановить»', async () => {
    const { page, context, watch } = await open(shared.siteUrl);
    await page.waitForSelector('body[data-study="done"]');
    await page.selectOption('#study-name', 'po');
    await page.fill('#study-from', '0');
    await page.fill('#study-to', '0');
    await page.fill('#study-count', '10000');
    // Stopped once a tenth of the points is done: the rest keeps the
    // worker at work for nine times as long, on any machine.
    const gap = await longestGap(page, async () => {
      await page.click('#study-draw');
      await page.waitForFunction(() => Number(/точек (\d+) из 10000/.exec(document.getElementById('study-status').textContent)?.[1]) >= 1000);
    });
    assert.ok(gap < 250, `a main-thread gap of ${gap} ms`);
    assert.equal(await page.isVisible('#study-stop'), true, 'still drawing');
    await page.click('#study-stop');
    await page.waitForFunction(() => document.getElementById('study-status').textContent === 'Построение остановлено.');
    assertClean(watch);
    await context.close();
  });
});

describe('the console', () => {
  it('«Заново» ends a run being fed a paste of 5,000 lines and shows a fresh first prompt within a second', async () => {
    const { page, context, watch } = await open(shared.siteUrl);
    await page.evaluate(() => window.tarvelView.term.paste('\r'.repeat(5000)));
    await page.waitForFunction(() => Number(document.body.dataset.lines) > 20);
    await armClock(page, '#run-again', 'click', { selector: 'body[data-state="waiting"][data-lines="0"]' });
    await page.click('#run-again');
    const fresh = await elapsed(page);
    assert.ok(fresh < 1000, `a fresh prompt after ${fresh} ms`);
    const first = (await consoleRun([])).screen.split('\r\n').filter((l) => l !== '');
    const shown = await page.evaluate(() => {
      const b = window.tarvelView.term.buffer.active;
      return Array.from({ length: b.length }, (_, i) => b.getLine(i).translateToString(true)).filter((l) => l !== '');
    });
    assert.deepEqual(shown, first);
    assertClean(watch);
    await context.close();
  });

  // 5000 kg never overshoots: the console ends with status 0 and shows
  // 927 kg, which is no balance.  The page says so, in the commands' words,
  // and never that a balance was found.
  it('tells a run without an overshoot as no balance', async () => {
    const { page, context, watch } = await open(shared.fileUrl);
    await typeRun(page, ['5000', '15', '1', '2', '']);
    await page.waitForFunction(() => document.getElementById('run-summary').textContent.includes('перебега нет'));
    const said = await page.evaluate(() => document.getElementById('run-status').textContent + document.getElementById('run-summary').textContent);
    assert.ok(said.includes('баланса нет: перебега нет до 0.70 м'), said);
    assert.ok(!said.includes('баланс работ найден'), said);
    await page.waitForSelector('body[data-diagram="5000 15 1 2"]');
    const diagram = await page.textContent('#diagram-status');
    assert.ok(diagram.includes('баланса нет: стойка поглощает меньше нормируемой работы вплоть до 0.70 м'), diagram);
    assertClean(watch);
    await context.close();
  });

  it('tells a decimal comma in Russian: at the console (stop 106) and in a diagram field', async () => {
    const { page, context, watch } = await open(shared.fileUrl);
    await typeRun(page, ['1000', '15', '1', '2,5']);
    const status = await page.textContent('#run-status');
    assert.ok(status.includes('остановка 106') && status.includes('код завершения 106'), status);
    assert.ok(status.includes('Программа читает десятичную точку: пишите 2.5, а не 2,5.'), status);
    await page.waitForFunction(() => window.tarvelDiagram);
    await page.fill('#po-text', '2,5');
    await page.waitForSelector('body[data-diagram="1000 15 1 2,5"]');
    const diagram = await page.textContent('#diagram-status');
    // The diagram tells it in the command's own words.
    assert.ok(diagram.includes('программа читает десятичную точку (2.5)'), diagram);
    assert.ok(!/usage/.test(diagram), diagram);
    assertClean(watch);
    await context.close();
  });

  it('every control is reached by Tab, in the order of the page', async () => {
    const { page, context, watch } = await open(shared.siteUrl);
    await typeRun(page, TYPICAL);
    await page.waitForSelector('body[data-study="done"]');
    await page.fill('#table-input', 'gs,skr,prpos,po\n1000,15,1,2\n');
    await page.click('#table-run');
    await page.waitForSelector('#table-view tbody tr');
    await page.evaluate(() => document.querySelectorAll('details').forEach((d) => (d.open = true)));
    // The terminal is one stop, whatever of it takes the focus.
    const controls = await page.$$eval('a[href], button, input, select, textarea, summary, [tabindex="0"]', (els) => [
      ...new Set(
        els
          .filter((e) => e.checkVisibility() && !e.closest('dialog') && !e.disabled)
          .map((e) => (e.closest('#terminal') ? 'terminal' : e.id || e.textContent.trim())),
      ),
    ]);
    await page.focus('#run-again');
    const reached = new Set(['run-again']);
    for (let i = 0; i < controls.length * 2 && reached.size < controls.length; i++) {
      await page.keyboard.press('Tab');
      reached.add(await page.evaluate(() => {
        const e = document.activeElement.closest('#terminal') ?? document.activeElement;
        return e.id || e.textContent.trim();
      }));
    }
    assert.deepEqual(controls.filter((c) => !reached.has(c)), []);
    assertClean(watch);
    await context.close();
  });
});

describe('the served site offline', () => {
  it('is installable (manifest, icons 192 and 512 px) and runs after a reload without a network', async () => {
    const { page, context, watch } = await open(shared.siteUrl);
    const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
    assert.equal(manifest.display, 'standalone');
    assert.ok(manifest.name && manifest.start_url);
    for (const n of [192, 512]) {
      const icon = manifest.icons.find((i) => i.sizes === `${n}x${n}`);
      const size = await page.evaluate(async (src) => {
        const img = new Image();
        img.src = src;
        await img.decode();
        return [img.naturalWidth, img.naturalHeight];
      }, icon.src);
      assert.deepEqual(size, [n, n]);
    }
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector('body[data-state="waiting"]');
    await typeRun(page, TYPICAL);
    assert.equal(await page.$eval('#run-summary', (b) => b.dataset.values), '821 0.069 0.493 2304 278');
    await page.waitForSelector('body[data-diagram="1000 15 1 2"]');
    assert.equal(await page.isVisible('#download-json'), true, 'the diagram is drawn offline too');
    assertClean(watch);
    await context.close();
  });

  it('the one file needs neither: no manifest, no service worker', async () => {
    const { page, context, watch } = await open(shared.fileUrl);
    await page.waitForFunction(() => window.tarvelTable);
    assert.equal(await page.$('link[rel=manifest]'), null);
    assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
    assertClean(watch);
    await context.close();
  });
});
