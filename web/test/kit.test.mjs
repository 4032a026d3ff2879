// kit.test.mjs - the course kit as a quiz system and a printer take it, and
// in the page: the Linux tarvel-table's GIFT read back by an independent
// GIFT parser (gift-pegjs, as a quiz system imports it) with the class
// table's own figures as its answers, in the set's category; the sheets
// printed by headless Chromium, one page per variant with the set's name
// in its footer, and the key; and the page's «Варианты для группы» (a
// count or a class list; the table, Moodle XML, GIFT and sheets, named by
// the seed) and «Проверить ответы» (the set and the answers; every row's
// verdicts shown), held to the Linux command byte for byte.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { parseCsv } from '../src/csv.js';
import { TARVEL_TABLE } from './native.mjs';
import { assertClean, browserAndServer, openWatched, seriousAxeFaults } from './watched-page.mjs';

const gift = createRequire(import.meta.url)('gift-pegjs');

// tarvel-table --lang ru with `args` in a directory holding `files`:
// { status, out (bytes), err (text) }.
function kit(args, files = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'tarvel-kit-'));
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
  const r = spawnSync(TARVEL_TABLE, ['--lang', 'ru', ...args], { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  rmSync(dir, { recursive: true, force: true });
  return { status: r.status, out: r.stdout, err: r.stderr.toString('utf8') };
}

// The class table's own rows for a table of variants, by their header.
function tableRows(csv) {
  const r = kit(['--no-bom', 'v.csv'], { 'v.csv': csv });
  assert.equal(r.status, 0, r.err);
  const [header, ...rows] = parseCsv(r.out.toString('utf8')).rows;
  return rows.map((cells) => Object.fromEntries(header.map((name, j) => [name, cells[j]])));
}

// Every name a spreadsheet cell can hold that GIFT or HTML gives a meaning to.
const NAMES = ['a~b=c#d{e}f:g\\h', '<b>Орлов & Co</b>', 'Кузнецов, Илья', 'две\nстроки', '"в кавычках"', '// не комментарий'];
const cell = (text) => `"${text.replace(/"/g, '""')}"`;
// A figure of a Russian table (a decimal comma) as a number.
const pointed = (text) => Number(text.replace(',', '.'));

const NAMED =
  'student,gs,skr,prpos,po\n' +
  NAMES.map((n, i) => `${cell(n)},${900 + 25 * i},15,${i % 2},2`).join('\n') +
  '\nPetrov,3000,18,1,4\n';

describe('the GIFT questions', () => {
  it('are read back by a GIFT parser with the table\'s own figures as answers', () => {
    const set = kit(['--generate', '40', '--seed', '77']);
    assert.equal(set.status, 0, set.err);
    const questions = kit(['--gift', 'v.csv'], { 'v.csv': set.out });
    assert.equal(questions.status, 0, questions.err);
    const text = questions.out.toString('utf8');
    assert.ok(text.startsWith('// составлено tarvel-table: зерно 77, 40 вариантов\n'), text.slice(0, 80));
    const [category, ...parsed] = gift.parse(text);
    assert.deepEqual(category, { type: 'Category', title: '$course$/top/Варианты tarvel, зерно 77, 40 вариантов' });
    const rows = tableRows(set.out);
    assert.equal(rows.length, 40);
    assert.equal(parsed.length, 80);
    rows.forEach((row, i) => {
      assert.equal(row.status, 'converged');
      for (const [k, name, tolerance] of [[0, 'Pymax', 0.5], [1, 'ymax', 0.0005]]) {
        const q = parsed[2 * i + k];
        assert.equal(q.type, 'Numerical');
        assert.equal(q.title, `${row.student} ${name}`);
        assert.deepEqual(q.choices, { type: 'range', number: pointed(row[name]), range: tolerance });
        assert.equal(q.stem.format, 'plain');
        const skr = row.skr.replace(',', '.'); // the set's Russian form; the question has the program's
        assert.ok(q.stem.text.startsWith(`${row.student}. Вес самолёта GS = ${row.gs} кг, площадь крыла SKR = ${skr} м²`), q.stem.text);
      }
    });
  });

  it('keep every name as it was, and leave out a row without a balance', () => {
    const r = kit(['--gift', 'v.csv'], { 'v.csv': NAMED });
    assert.equal(r.status, 0, r.err);
    assert.match(r.err, /строка 9 \('Petrov'\): для неё ничего не записано: баланса нет/);
    const [category, ...parsed] = gift.parse(r.out.toString('utf8'));
    assert.match(category.title, /^\$course\$\/top\/Варианты tarvel, без зерна, 7 вариантов, набор [0-9a-f]{8}$/, 'the row without a balance counts');
    const rows = tableRows(NAMED);
    assert.deepEqual(
      parsed.map((q) => q.title),
      NAMES.flatMap((n) => [`${n.replace('\n', ' ')} Pymax`, `${n.replace('\n', ' ')} ymax`]),
    );
    parsed.forEach((q, i) => assert.equal(q.choices.number, Number(rows[i >> 1][i % 2 ? 'ymax' : 'Pymax'])));
  });
});

const shared = browserAndServer();

// The sheets as the browser prints them: the PDF's pages, and the names on
// the sheets and in the key as the browser reads the page.
async function printed(html) {
  const page = await shared.browser.newPage();
  await page.setContent(html.toString('utf8'));
  const pdf = (await page.pdf({ preferCSSPageSize: true })).toString('latin1');
  const names = await page.$$eval('.sheet h1', (hs) => hs.map((h) => h.textContent));
  const key = await page.$$eval('.key tbody tr td.who', (tds) => tds.map((td) => td.textContent));
  const numbers = await page.$$eval('.key tbody tr td:first-child', (tds) => tds.map((td) => td.textContent));
  const footers = await page.$$eval('.sheet footer', (fs) => fs.map((f) => f.textContent));
  await page.close();
  return { pages: (pdf.match(/\/Type\s*\/Page(?![A-Za-z])/g) ?? []).length, names, key, numbers, footers };
}

describe('the sheets', () => {
  it('print to one A4 page per variant and one for the key of thirty', async () => {
    const set = kit(['--generate', '30', '--seed', '5']);
    const sheets = kit(['--sheets', 'v.csv'], { 'v.csv': set.out });
    assert.equal(sheets.status, 0, sheets.err);
    const got = await printed(sheets.out);
    const students = Array.from({ length: 30 }, (_, i) => `Вариант ${i + 1}`);
    assert.equal(got.pages, 31);
    assert.deepEqual(got.names, students);
    assert.deepEqual(got.key, students);
    assert.deepEqual(got.numbers, students.map((_, i) => String(i + 1)));
    assert.deepEqual(got.footers, students.map((_, i) => `Варианты tarvel, зерно 5, 30 вариантов; вариант ${i + 1}`));
  });

  it('keep a sheet to its page whatever the name', async () => {
    const long = 'Очень длинное имя '.repeat(200);
    const csv = `${NAMED}${cell(long)},1000,15,1,2\n`;
    const sheets = kit(['--sheets', 'v.csv'], { 'v.csv': csv });
    assert.equal(sheets.status, 0, sheets.err);
    const got = await printed(sheets.out);
    assert.equal(got.pages, NAMES.length + 1 + 1, 'the sheets and the key');
    const shown = [...NAMES, long].map((n) => n.replace('\n', ' '));
    assert.deepEqual(got.names.map((n) => n.replace('\n', ' ')), shown);
    assert.equal(got.key.length, shown.length);
  });
});

const open = (url) => openWatched(shared.browser, url, (page) => page.waitForFunction(() => window.tarvelKit));

async function download(page, selector) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const chunks = [];
  for await (const c of await file.createReadStream()) chunks.push(c);
  return { name: file.suggestedFilename(), bytes: Buffer.concat(chunks) };
}

async function make(page, count, seed, names = '') {
  await page.fill('#kit-count', count);
  await page.fill('#kit-seed', seed);
  // Editing the list sets an opened one aside: the list is typed only when it differs.
  if ((await page.inputValue('#kit-names')) !== names) await page.fill('#kit-names', names);
  await page.click('#kit-make');
  await page.waitForFunction(() => !/составляются/.test(document.getElementById('kit-status').textContent));
  return page.textContent('#kit-status');
}

// The set's four downloads in the page against the Linux command's files
// for the same set, each named by the seed.
async function assertSetFiles(page, set, seed) {
  const files = { 'v.csv': set };
  const want = {
    '#download-variants': [`tarvel-variants-${seed}.csv`, set],
    '#download-moodle': [`tarvel-moodle-${seed}.xml`, kit(['--moodle-xml', 'v.csv'], files).out],
    '#download-gift': [`tarvel-questions-${seed}.gift`, kit(['--gift', 'v.csv'], files).out],
    '#download-sheets': [`tarvel-sheets-${seed}.html`, kit(['--sheets', 'v.csv'], files).out],
  };
  for (const [selector, [name, bytes]] of Object.entries(want)) {
    const got = await download(page, selector);
    assert.equal(got.name, name);
    assert.ok(got.bytes.equals(bytes), `${name} is the Linux tarvel-table's`);
  }
}

for (const [where, url] of [
  ['from the local server', () => shared.siteUrl],
  ['from file://', () => shared.fileUrl],
]) {
  describe(`the group's variants ${where}`, () => {
    it('are the Linux command\'s table, questions and sheets for the same N and seed', async () => {
      const { page, context, watch } = await open(url());
      const status = await make(page, '12', '4242');
      assert.match(status, /Составлено вариантов: 12, зерно 4242/);
      await assertSetFiles(page, kit(['--generate', '12', '--seed', '4242']).out, '4242');
      assertClean(watch);
      await context.close();
    });
  });
}

describe('the group\'s variants', () => {
  it('tell the seed they drew, in the seed field too, which makes the same set again', async () => {
    const { page, context, watch } = await open(shared.siteUrl);
    const status = await make(page, '5', '');
    const seed = /зерно (\d{1,9})\./.exec(status)?.[1];
    assert.ok(seed, status);
    assert.equal(await page.inputValue('#kit-seed'), seed);
    const got = await download(page, '#download-variants');
    assert.equal(got.name, `tarvel-variants-${seed}.csv`);
    assert.ok(got.bytes.equals(kit(['--generate', '5', '--seed', seed]).out));
    assertClean(watch);
    await context.close();
  });

  it('tell a number of variants out of range, or a name twice in the list, as the command does', async () => {
    const { page, context, watch } = await open(shared.siteUrl);
    const status = await make(page, '10001', '1');
    assert.match(status, /код завершения 2: параметру --generate нужно число вариантов от 1 до 10000/);
    assert.equal(await page.isVisible('#download-variants'), false);
    const twice = 'Иванов\nПетров\nИванов\n';
    const native = kit(['--generate', '--names', 'names.txt', '--seed', '1'], { 'names.txt': twice }); // the page's name for it
    assert.equal(native.status, 2);
    const said = await make(page, '30', '1', twice);
    assert.ok(said.startsWith('Варианты не составлены, код завершения 2: '), said);
    assert.ok(said.includes(native.err.trim().split('\n')[0].replace('tarvel-table: ', '')), said);
    assert.equal(await page.isVisible('#download-variants'), false);
    assertClean(watch);
    await context.close();
  });

  it('are one per name of a class list, pasted or opened in any encoding', async () => {
    const names = 'Иванов Иван\nПетрова Анна\nСидоров Пётр\n';
    const { page, context, watch } = await open(shared.siteUrl);
    const status = await make(page, '30', '99', names);
    assert.match(status, /Составлено вариантов: 3, зерно 99/);
    const set = kit(['--generate', '--names', 'n.txt', '--seed', '99'], { 'n.txt': names }).out;
    assert.deepEqual(parseCsv(set.toString('utf8')).rows.slice(1).map((r) => r.filter((c) => /[А-Я]/.test(c))), [
      ['Иванов Иван'], ['Петрова Анна'], ['Сидоров Пётр'],
    ]);
    await assertSetFiles(page, set, '99');
    // The same list as a Russian spreadsheet's CSV in Windows-1251, opened.
    const cp1251 = execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP1251'], { input: 'Студент;группа\r\nИванов;ПС-11\r\n' });
    await page.fill('#kit-names', '');
    await page.setInputFiles('#kit-names-file', { name: 'class.csv', mimeType: 'text/csv', buffer: cp1251 });
    assert.match(await make(page, '30', '99', ''), /Составлено вариантов: 1, зерно 99/);
    const one = kit(['--generate', '--names', 'n.csv', '--seed', '99'], { 'n.csv': cp1251 }).out;
    assert.ok(one.toString('utf8').includes('Иванов'));
    await assertSetFiles(page, one, '99');
    // Typing a list again sets the opened one aside.  (Headless Chromium
    // drops the 11th download of a page, whatever the page: nine here.)
    assert.match(await make(page, '30', '99', names), /Составлено вариантов: 3, зерно 99/);
    assert.ok((await download(page, '#download-variants')).bytes.equals(set));
    assertClean(watch);
    await context.close();
  });
});

// The Linux command's marked table for `answers` against `set`.
function marked(answers, set) {
  const r = kit(['--check', 'a.csv', '--variants', 'v.csv'], { 'a.csv': answers, 'v.csv': set });
  assert.equal(r.status, 0, r.err);
  return r;
}

async function check(page, answers, set) {
  if (set) await page.setInputFiles('#check-set', { name: 'variants.csv', mimeType: 'text/csv', buffer: set });
  await page.setInputFiles('#check-file', { name: 'answers.csv', mimeType: 'text/csv', buffer: answers });
  await page.click('#check-run');
  await page.waitForFunction(() => !/проверяются/.test(document.getElementById('check-status').textContent));
  assert.ok(await page.isVisible('#download-checked'), await page.textContent('#check-status'));
}

// The verdict table as shown: each row's cells by the column's header.
const shownRows = (page) =>
  page.$$eval('#check-view table', ([table]) => {
    const names = [...table.tHead.rows[0].cells].map((th) => th.textContent);
    return [...table.tBodies[0].rows].map((tr) =>
      Object.fromEntries([...tr.cells].map((td, j) => [names[j], { text: td.textContent, colour: getComputedStyle(td).backgroundColor }])),
    );
  });

describe('the answers checked in the page', () => {
  it('are marked against the set, every variant a row of the table under the summary', async () => {
    const set = kit(['--generate', '6', '--seed', '31']).out;
    const truth = tableRows(set);
    // One planted answer of each kind, the figures as the set's Russian
    // table writes them (a decimal comma): right (one with a unit after
    // it), half answered, both wrong (5 kg and 0.01 m off, far past 0.5 kg
    // and 0.0005 m, the latter with a point), unreadable (a word, a wrong
    // unit), a variant not in the set; variant 6 hands in nothing.
    const answers = Buffer.from(
      'variant;Pymax;ymax\r\n' +
        `1;${truth[0].Pymax} кг;${truth[0].ymax}\r\n` +
        `2;${truth[1].Pymax};\r\n` +
        `3;${Number(truth[2].Pymax) + 5};${(pointed(truth[2].ymax) + 0.01).toFixed(3)}\r\n` +
        `4;много;${truth[3].ymax} км\r\n` +
        `5;${truth[4].Pymax};${truth[4].ymax}\r\n` +
        `99;${truth[4].Pymax};${truth[4].ymax}\r\n`,
    );
    const { page, context, watch } = await open(shared.siteUrl);
    await page.click('#check-run');
    assert.equal(await page.textContent('#check-status'), 'Сначала выберите файл с ответами.');
    await check(page, answers, set);
    const native = marked(answers, set);
    const summary = native.err.trim().split('\n')[0].replace('tarvel-table: ', '');
    assert.equal(await page.textContent('#check-status'), `Проверено: ${summary}. Таблицу с отметками можно скачать.`);
    const got = await download(page, '#download-checked');
    assert.equal(got.name, 'tarvel-checked-31.csv');
    assert.ok(got.bytes.equals(native.out), 'the marked table is the Linux tarvel-table --check');
    const rows = await shownRows(page);
    const byVariant = Object.fromEntries(rows.map((r) => [r.variant.text, r]));
    const want = { 1: 'right', 2: 'partly', 3: 'wrong', 4: 'unreadable', 5: 'right', 6: 'missing', 99: 'unknown' };
    assert.deepEqual(Object.keys(byVariant).sort(), Object.keys(want).sort());
    const words = { right: 'верно', partly: 'частично', wrong: 'неверно', unreadable: 'не прочитан', missing: 'нет ответа', unknown: 'не из набора' };
    for (const [variant, verdict] of Object.entries(want))
      assert.equal(byVariant[variant].verdict.text, `${verdict} ${words[verdict]}`, `variant ${variant}`);
    assert.equal(byVariant[2].ymax.text, 'missing нет ответа', 'each answer with its verdict');
    assert.equal(byVariant[1].Pymax.text, `${truth[0].Pymax} кгright верно`, 'the answer as given, then its verdict');
    assert.match(byVariant[4].reason.text, /много/);
    assert.notEqual(byVariant[1].verdict.colour, byVariant[3].verdict.colour, 'right and wrong by colour too');
    assert.equal(byVariant[1].verdict.colour, byVariant[5].verdict.colour);
    // Every row shown is a row of the marked table.
    assert.equal(rows.length, parseCsv(native.out.toString('utf8')).rows.filter((r) => r.length > 1).length - 1);
    // The verdicts' colours and the table read by axe-core as a reader would.
    const faults = await seriousAxeFaults(page, '#check-panel');
    assert.deepEqual(faults, []);
    assertClean(watch);
    await context.close();
  });

  it('read the answers as Russian Excel saves «Unicode text» (UTF-16, tabs, decimal commas)', async () => {
    const set = kit(['--generate', '3', '--seed', '8']).out;
    const truth = tableRows(set);
    const text = 'Вариант\tPymax\tymax\r\n' + truth.map((r, i) => `${i + 1}\t${r.Pymax}\t${r.ymax}\r\n`).join('');
    const answers = Buffer.from(`\ufeff${text}`, 'utf16le');
    const { page, context, watch } = await open(shared.siteUrl);
    await check(page, answers, set);
    const got = await download(page, '#download-checked');
    assert.ok(got.bytes.equals(marked(answers, set).out));
    const rows = await shownRows(page);
    assert.deepEqual(rows.map((r) => r.verdict.text), ['right верно', 'right верно', 'right верно']);
    assertClean(watch);
    await context.close();
  });

  it('without the set take the inputs from the answers, and say so', async () => {
    // tarvel's result line for 1000 15 1 2 is 821 kg, 0.493 m; 600 12 1 0.5
    // has no answer; 3000 18 1 4 has no balance.
    const answers = Buffer.from(
      'student;gs;skr;prpos;po;Pymax;ymax\r\nИванов;1000;15;1;2;821;0,493\r\nПетров;1000;15;1;2;830;\r\n' +
        'Сидоров;600;12;1;0,5;;\r\nОрлов;3000;18;1;4;927;0,7\r\n',
    );
    const { page, context, watch } = await open(shared.siteUrl);
    await check(page, answers, null);
    const native = kit(['--check', 'a.csv'], { 'a.csv': answers });
    assert.equal(native.status, 0);
    assert.match(await page.textContent('#check-status'), /^Проверено без набора, по исходным данным из таблицы ответов: /);
    const got = await download(page, '#download-checked');
    assert.equal(got.name, 'tarvel-checked.csv');
    assert.ok(got.bytes.equals(native.out));
    const summary = native.err.split('\n')[0].replace('tarvel-table: ', '');
    assert.match(summary, /^4 строки: верно 1, частично 0, неверно 1, не прочитано 0, без ответа 1, не принято 1$/);
    assert.ok((await page.textContent('#check-status')).includes(summary));
    const rows = await shownRows(page);
    assert.deepEqual(
      rows.map((r) => [r.student.text, r.verdict.text]),
      [['Иванов', 'right верно'], ['Петров', 'wrong неверно'], ['Сидоров', 'missing нет ответа'], ['Орлов', 'refused не принято']],
    );
    assertClean(watch);
    await context.close();
  });
});
