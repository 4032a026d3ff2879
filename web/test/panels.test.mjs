// panels.test.mjs - the class table and the study panels in Debian's
// headless Chromium, held to the Linux tarvel-table and tarvel-diagram
// --vary byte for byte, from the local server and as the one file opened
// from disk.  No page may send a request anywhere but to where it came
// from, nor log an error.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { studyFiles, tableRun } from './native.mjs';
import { assertClean, browserAndServer, openWatched } from './watched-page.mjs';


// A converged row, the endless course, three stops (a pressure of 0, one so
// small that the tyre's work overflows, 0/0 in the wing loading), letters,
// an empty cell, a flag of 99999, a student's name in quotes holding the
// separator, CR LF line ends.
const COMMA_TABLE =
  'student,gs,skr,prpos,po\r\n' +
  'Иванов,1000,15,1,2\r\n' +
  'Петров,30,15,1,2\r\n' +
  'Сидоров,1000,15,1,0\r\n' +
  '"Кузнецов, Илья",1000,15,1,5e-306\r\n' +
  'Орлов,0,0,1,2\r\n' +
  'Лебедев,abc,15,1,2\r\n' +
  'Смирнов,,15,1,2\r\n' +
  'Попов,1000,15,99999,2\r\n' +
  'Волков,1000 15,18,0,4\r\n';
// What a spreadsheet in a Russian locale writes: semicolons, decimal
// commas, a quoted cell holding a semicolon.
const SEMICOLON_TABLE =
  'gs;skr;prpos;po;группа\n' + '1000,5;15,25;1;2,5;"ПС-11; первая"\n' + '1000;15;1;0;вторая\n' + '850;12,5;0;3,75;третья\n';

const shared = browserAndServer();
const open = (url) =>
  openWatched(shared.browser, url, (page) => page.waitForFunction(() => window.tarvelTable && window.tarvelStudy));

async function download(page, selector, act = () => page.click(selector)) {
  const [file] = await Promise.all([page.waitForEvent('download'), act()]);
  const chunks = [];
  for await (const c of await file.createReadStream()) chunks.push(c);
  return { name: file.suggestedFilename(), bytes: Buffer.concat(chunks) };
}

async function runTable(page, text, { rows = false, bom = false } = {}) {
  await page.fill('#table-input', text);
  await page.setChecked('#table-rows', rows);
  await page.setChecked('#table-bom', bom);
  await page.click('#table-run');
  await page.waitForFunction(() => !/^Расчёт/.test(document.getElementById('table-status').textContent));
}

for (const [where, url] of [
  ['from the local server', () => shared.siteUrl],
  ['from file://', () => shared.fileUrl],
]) {
  describe(`the table panel ${where}`, () => {
    const cases = [
      { name: 'commas, every course, stops and bad rows', text: COMMA_TABLE, opts: {} },
      { name: 'the same with the ten table rows', text: COMMA_TABLE, opts: { rows: true } },
      { name: 'semicolons and decimal commas, with the byte-order mark', text: SEMICOLON_TABLE, opts: { bom: true } },
      // Each stop is one more run of the module: sixty of them in a row.
      { name: 'sixty rows that each stop', text: 'gs,skr,prpos,po\n' + '1000,15,1,0\n0,0,1,2\n'.repeat(30), opts: {} },
    ];
    for (const c of cases) {
      it(c.name, async () => {
        const { page, context, watch } = await open(url());
        await runTable(page, c.text, c.opts);
        const args = [...(c.opts.rows ? ['--rows'] : []), ...(c.opts.bom ? ['--bom'] : [])];
        const native = tableRun(Buffer.from(c.text, 'utf8'), args);
        assert.equal(native.status, 0, native.message);
        const got = await download(page, '#download-table');
        assert.equal(got.name, 'tarvel-table.csv');
        assert.ok(got.bytes.equals(native.out), 'the download is the Linux tarvel-table output');
        assert.equal(await page.textContent('#table-output'), new TextDecoder().decode(native.out));
        assertClean(watch);
        await context.close();
      });
    }
  });
}

describe('the table panel', () => {
  it('takes an opened file as its bytes, in any encoding', async () => {
    const { page, context, watch } = await open(shared.siteUrl);
    // A name in Windows-1251 (a Russian spreadsheet's CSV): the command reads
    // it as that, and the download, as the command's output, holds it as UTF-8.
    const bytes = Buffer.concat([Buffer.from('gs;skr;prpos;po;name\r\n1000;15;1;2;'), Buffer.from([0xc8, 0xe2, 0xe0]), Buffer.from('\r\n')]);
    await page.setInputFiles('#table-file', { name: 'class.csv', mimeType: 'text/csv', buffer: bytes });
    await page.waitForFunction(() => /class\.csv/.test(document.getElementById('table-status').textContent));
    await page.click('#table-run');
    await page.waitForFunction(() => !/^Расчёт/.test(document.getElementById('table-status').textContent));
    const got = (await download(page, '#download-table')).bytes;
    assert.ok(got.equals(tableRun(bytes, ['--bom']).out), 'the byte-order mark is asked for by default');
    assert.ok(got.toString('utf8').includes(';Ива;converged;'), got.toString('utf8'));
    assertClean(watch);
    await context.close();
  });

  it('tells a header without a column as the command does, offering nothing', async () => {
    const { page, context, watch } = await open(shared.siteUrl);
    await runTable(page, 'gs,skr,po\n1000,15,2\n');
    const native = tableRun(Buffer.from('gs,skr,po\n1000,15,2\n'));
    assert.equal(native.status, 2);
    const status = await page.textContent('#table-status');
    assert.match(status, /код завершения 2/);
    assert.ok(status.includes(native.message.replace('tarvel-table: ', '')), status);
    assert.equal(await page.isVisible('#download-table'), false);
    assertClean(watch);
    await context.close();
  });

  it('is usable by keyboard alone', async () => {
    const { page, context, watch } = await open(shared.siteUrl);
    await page.fill('#table-input', SEMICOLON_TABLE);
    await page.focus('#table-bom');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'table-run');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#download-table', { state: 'visible' });
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'download-table');
    const got = await download(page, '#download-table', () => page.keyboard.press('Enter'));
    assert.ok(got.bytes.equals(tableRun(Buffer.from(SEMICOLON_TABLE), ['--bom']).out));
    assertClean(watch);
    await context.close();
  });
});

for (const [where, url] of [
  ['from the local server', () => shared.siteUrl],
  ['from file://', () => shared.fileUrl],
]) {
  describe(`the study panel ${where}`, () => {
    // A pressure of 0 stops its variant; the weight from 10 kg crosses the
    // fully compressed tyre; a wing area over a narrow span.
    const cases = [
      { name: 'po', from: '0', to: '5', n: '11', inputs: ['1000', '15', '1', '2'] },
      { name: 'gs', from: '10', to: '2000', n: '25', inputs: ['1000', '15', '1', '2'] },
      { name: 'skr', from: '8', to: '30', n: '12', inputs: ['850', '12', '0', '3'] },
    ];
    for (const c of cases) {
      it(`${c.name}=${c.from}:${c.to}:${c.n} equals tarvel-diagram --vary`, async () => {
        const { page, context, watch } = await open(url());
        await page.fill('#gs-text', c.inputs[0]);
        await page.fill('#skr-text', c.inputs[1]);
        await page.selectOption('#prpos', c.inputs[2]);
        await page.fill('#po-text', c.inputs[3]);
        await page.selectOption('#study-name', c.name);
        await page.fill('#study-from', c.from);
        await page.fill('#study-to', c.to);
        await page.fill('#study-count', c.n);
        await page.focus('#study-count');
        await page.keyboard.press('Enter'); // the form's submit, by keyboard
        await page.waitForSelector('#download-study-json', { state: 'visible' });
        const native = studyFiles(`${c.name}=${c.from}:${c.to}:${c.n}`, c.inputs);
        assert.equal(native.status, 0);
        const json = await download(page, '#download-study-json');
        assert.equal(json.name, 'tarvel-study.json');
        assert.ok(json.bytes.equals(native.json), 'the JSON is the Linux tarvel-diagram --vary --json');
        const svg = await download(page, '#download-study-svg');
        assert.equal(svg.name, 'tarvel-study.svg');
        assert.ok(svg.bytes.equals(native.svg), 'the picture is the Linux tarvel-diagram --vary');
        assert.ok(await page.evaluate(() => document.getElementById('study').naturalWidth > 0), 'the picture is shown');
        assertClean(watch);
        await context.close();
      });
    }
  });
}
