// scorm.test.mjs - the page as an LMS activity, with real parts: the
// package as `make scorm` makes it, read back by unzip and its manifest by
// xmllint; the page's «Пакет для LMS» giving the same bytes; and the
// package launched in an iframe by an LMS page hosting scorm-again as API
// (SCORM 1.2) and API_1484_11 (2004): the learner's variant held to the
// Linux tarvel-table --generate --learners, each try's score, status and
// interactions as the LMS got them, a return that resumes from the
// suspend data, and an LMS that refuses a value told on the page.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { parseCsv } from '../src/csv.js';
import { TARVEL_TABLE } from './native.mjs';
import { launch, cmiNow, makePackage, sent, serveLms } from './scorm-lms.mjs';
import { WEB, assertClean, browserAndServer, openWatched } from './watched-page.mjs';

const shared = browserAndServer();

// tarvel-table (Linux) in a scratch directory holding `files`: its CSV rows
// as objects by their header.
function nativeRows(args, files = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'tarvel-scorm-native-'));
  for (const [name, text] of Object.entries(files)) writeFileSync(join(dir, name), text);
  const r = spawnSync(TARVEL_TABLE, ['--lang', 'en', '--no-bom', ...args], { cwd: dir });
  rmSync(dir, { recursive: true, force: true });
  assert.equal(r.status, 0, r.stderr.toString());
  const [header, ...rows] = parseCsv(r.stdout.toString('utf8')).rows;
  return rows.filter((c) => c.length > 1).map((c) => Object.fromEntries(header.map((h, i) => [h, c[i]])));
}

// The learner's variant as the teacher's list gives it, and its key as
// the class table computes it.
function nativeVariant(seed, id, name) {
  const q = (cell) => `"${cell.replace(/"/g, '""')}"`;
  const [row] = nativeRows(['--generate', '--learners', 'l.csv', '--seed', seed], { 'l.csv': `id,name\r\n${q(id)},${q(name)}\r\n` });
  const csv = `gs,skr,prpos,po\r\n${row.gs},${row.skr},${row.prpos},${row.po}\r\n`;
  const [key] = nativeRows(['v.csv'], { 'v.csv': csv });
  return { row, key: { Pymax: key.Pymax, ymax: key.ymax } };
}

const xpath = (file, expr) => execFileSync('xmllint', ['--xpath', expr, file]).toString().trim();

describe('the package', () => {
  for (const form of ['1.2', '2004']) {
    it(`SCORM ${form}: unzip reads it, xmllint parses its manifest, which lists exactly its files`, () => {
      const pkg = makePackage({ form, seed: '1234' });
      const manifest = join(pkg.dir, 'pkg', 'imsmanifest.xml');
      execFileSync('xmllint', ['--noout', manifest]);
      const listed = xpath(manifest, '//*[local-name()="file"]/@href').match(/href="[^"]*"/g).map((h) => h.slice(6, -1));
      assert.deepEqual([...listed].sort(), pkg.files.filter((f) => f !== 'imsmanifest.xml').sort());
      assert.equal(pkg.files[0], 'imsmanifest.xml');
      assert.equal(xpath(manifest, 'string(//*[local-name()="schemaversion"])'), form === '1.2' ? '1.2' : '2004 4th Edition');
      const sco = xpath(manifest, '//*[local-name()="resource"]');
      assert.match(sco, form === '1.2' ? /adlcp:scormtype="sco"/ : /adlcp:scormType="sco"/);
      assert.match(sco, /href="index.html"/);
      // One item, launching that resource.
      assert.equal(xpath(manifest, 'count(//*[local-name()="item"])'), '1');
      assert.equal(xpath(manifest, 'string(//*[local-name()="item"]/@identifierref)'), xpath(manifest, 'string(//*[local-name()="resource"]/@identifier)'));
      rmSync(pkg.root, { recursive: true, force: true });
    });
  }

  it('takes the seed as the set writes it, and refuses a seed or tries that are not plain digits', () => {
    // 007 is the set of seed 7 (tarvel-table --seed 007 writes seed 7 in
    // every row): one package, one name.
    const pkg = makePackage({ form: '2004', seed: '007' });
    assert.equal(basename(pkg.zip), 'tarvel-scorm-7.zip');
    const page = readFileSync(join(pkg.dir, 'pkg', 'index.html'), 'utf8');
    assert.equal(JSON.parse(/<script id="tarvel-activity" type="application\/json">(.*?)<\/script>/.exec(page)[1]).seed, '7');
    rmSync(pkg.root, { recursive: true, force: true });
    const refused = (seed, tries) => {
      try {
        makePackage({ form: '1.2', seed, tries });
      } catch (e) {
        return { status: e.status, said: e.stderr.toString() };
      }
      return { status: 0 };
    };
    for (const seed of ['-1', '18446744073709551616', '1e3', '0x10', ' ']) {
      assert.deepEqual(refused(seed, '3'), { status: 2, said: 'web/scorm.mjs: SEED: a whole number from 0 to 18446744073709551615\n' }, seed);
    }
    for (const tries of ['0x3', '1e1', '3.0', '11', '-1']) {
      assert.deepEqual(refused('5', tries), { status: 2, said: 'web/scorm.mjs: TRIES: a whole number from 1 to 10\n' }, tries);
    }
  });

  it('made in the page is the same zip as make scorm makes for the same choices', async () => {
    const { page, context, watch } = await openWatched(shared.browser, shared.siteUrl, (p) => p.waitForSelector('#scorm-make'));
    await page.fill('#scorm-seed', '987654321');
    await page.fill('#scorm-tries', '2');
    await page.selectOption('#scorm-lang', 'en');
    await page.selectOption('#scorm-version', '1.2');
    await page.click('#scorm-make');
    const link = await page.waitForSelector('#download-scorm', { state: 'visible' });
    const [file] = await Promise.all([page.waitForEvent('download'), link.click()]);
    const chunks = [];
    for await (const c of await file.createReadStream()) chunks.push(c);
    const pkg = makePackage({ form: '1.2', seed: '987654321', tries: 2, lang: 'en' });
    assert.equal(file.suggestedFilename(), 'tarvel-scorm-987654321.zip');
    assert.ok(Buffer.concat(chunks).equals(pkg.bytes), 'the same bytes');
    assert.match(await page.textContent('#scorm-status'), /SCORM 1\.2, зерно 987654321, попыток 2/);
    await page.fill('#scorm-tries', '0');
    await page.click('#scorm-make');
    assert.match(await page.textContent('#scorm-status'), /Число попыток — целое число от 1 до 10/);
    assertClean(watch);
    await context.close();
    rmSync(pkg.root, { recursive: true, force: true });
  });

  it('is not made from the one file, which says where it is made', async () => {
    const { page, context, watch } = await openWatched(shared.browser, shared.fileUrl, (p) => p.waitForSelector('#scorm-make'));
    assert.equal(await page.isDisabled('#scorm-make'), true);
    assert.match(await page.textContent('#scorm-status'), /make scorm/);
    assert.equal(await page.$('#activity-panel'), null, 'the page as it was: no activity');
    assertClean(watch);
    await context.close();
  });
});

// What each form calls things.
const FORMS = {
  1.2: {
    learner: (id, name) => ({ core: { student_id: id, student_name: name } }),
    resume: (cmi) => ({ core: { student_id: cmi.core.student_id, student_name: cmi.core.student_name, entry: 'resume' }, suspend_data: cmi.suspend_data }),
    status: (cmi) => ({ raw: cmi.core.score.raw, status: cmi.core.lesson_status, exit: cmi.core.exit }),
    response: 'student_response',
    wrong: 'wrong',
    pattern: (key, lo, hi) => key,
    latency: /^\d{4}:\d{2}:\d{2}\.\d{2}$/,
    score: 'cmi.core.score.raw',
    finish: 'LMSFinish',
    time: 'cmi.core.session_time',
  },
  2004: {
    learner: (id, name) => ({ learner_id: id, learner_name: name }),
    resume: (cmi) => ({ learner_id: cmi.learner_id, learner_name: cmi.learner_name, entry: 'resume', suspend_data: cmi.suspend_data }),
    status: (cmi) => ({ raw: cmi.score.raw, status: `${cmi.completion_status} ${cmi.success_status} ${cmi.score.scaled}`, exit: cmi.exit }),
    response: 'learner_response',
    wrong: 'incorrect',
    pattern: (key, lo, hi) => `${lo}[:]${hi}`,
    latency: /^PT\d+H\d+M\d+(\.\d+)?S$/,
    score: 'cmi.score.raw',
    finish: 'Terminate',
    time: 'cmi.session_time',
  },
};

// The values set on one interaction, in the order sent.
function interaction(calls, n) {
  const prefix = `cmi.interactions.${n}.`;
  return Object.fromEntries(calls.filter((c) => c.name.endsWith('SetValue') && c.args[0].startsWith(prefix)).map((c) => [c.args[0].slice(prefix.length), c.args[1]]));
}

async function answer(frame, Pymax, ymax) {
  const before = await frame.$$eval('#activity-tries li', (l) => l.length);
  await frame.fill('#activity-Pymax', Pymax);
  await frame.fill('#activity-ymax', ymax);
  await frame.click('#activity-submit');
  await frame.waitForFunction((n) => document.querySelectorAll('#activity-tries li').length > n || /не читается/.test(document.getElementById('activity-result').textContent), before);
}

const lmsOf = async () => {
  const pkgs = {};
  for (const form of ['1.2', '2004']) pkgs[form] = makePackage({ form, seed: '2027', tries: 3 });
  return pkgs;
};

describe('in an LMS', () => {
  let pkgs;
  let servers;
  before(async () => {
    pkgs = await lmsOf();
    servers = { '1.2': await serveLms(pkgs['1.2'].dir), 2004: await serveLms(pkgs['2004'].dir) };
  });
  after(() => {
    for (const form of ['1.2', '2004']) {
      servers[form].close();
      rmSync(pkgs[form].root, { recursive: true, force: true });
    }
  });

  for (const form of ['1.2', '2004']) {
    const f = FORMS[form];
    it(`SCORM ${form}: the learner's variant, three tries marked and sent, and a return that resumes`, async () => {
      const { page, context, watch } = await openWatched(shared.browser, servers[form].url('lms.html'), () => {});
      const want = nativeVariant('2027', 's-042', 'Иванова, Анна');
      let frame = await launch(page, { form, cmi: f.learner('s-042', 'Иванова, Анна') });
      const row = await frame.evaluate(() => window.tarvelActivity.variant.row);
      for (const k of ['gs', 'skr', 'prpos', 'po']) assert.equal(row[k], want.row[k], k);
      const shown = await frame.textContent('#activity-inputs');
      assert.ok(shown.includes(`GS = ${want.row.gs} кг`) && shown.includes(`PO = ${want.row.po} кг/см²`), shown);
      assert.equal(f.status(await cmiNow(page)).exit, 'suspend');

      // An answer the kit cannot read is told, and no try is used; the
      // reason speaks of that answer alone, never giving away the other's key.
      await answer(frame, '8x1', '0.1');
      let told = await frame.textContent('#activity-result');
      assert.match(told, /Pymax «8x1» не читается как число/);
      assert.ok(!/\bymax/.test(told) && !told.includes(want.key.ymax), told);
      await answer(frame, '1', '0,1 кг');
      told = await frame.textContent('#activity-result');
      assert.match(told, /ymax «0,1 кг» не читается как число \(.*'кг'/);
      assert.ok(!/\bPymax/.test(told) && !told.includes(want.key.Pymax), told);
      assert.equal(await frame.$$eval('#activity-tries li', (l) => l.length), 0);

      // Try 1: Pymax right (with its unit), ymax wrong: 50, not passed.
      const wrongY = (Number(want.key.ymax) + 0.01).toFixed(3);
      await answer(frame, `${want.key.Pymax} кг`, wrongY);
      let cmi = f.status(await cmiNow(page));
      assert.equal(cmi.raw, '50');
      assert.equal(cmi.status, form === '1.2' ? 'failed' : 'incomplete failed 0.5');
      assert.equal(cmi.exit, 'suspend');
      const calls = await sent(page);
      const p = interaction(calls, 0);
      const y = interaction(calls, 1);
      assert.equal(p.id, 'try1_Pymax');
      assert.equal(p.type, 'numeric');
      assert.equal(p[f.response], want.key.Pymax);
      assert.equal(p.result, 'correct');
      assert.match(p.latency, f.latency);
      assert.equal(y.id, 'try1_ymax');
      assert.equal(y[f.response], wrongY);
      assert.equal(y.result, f.wrong);
      // The key's tolerance both ways, half a unit of its last digit.
      const half = (v, d) => [(Number(v) - 5 * 10 ** -(d + 1)).toFixed(d + 1).replace(/\.?0+$/, ''), (Number(v) + 5 * 10 ** -(d + 1)).toFixed(d + 1).replace(/\.?0+$/, '')];
      assert.equal(p['correct_responses.0.pattern'], f.pattern(want.key.Pymax, ...half(want.key.Pymax, 0)));
      assert.equal(y['correct_responses.0.pattern'], f.pattern(want.key.ymax, ...half(want.key.ymax, 3)));
      assert.ok(calls.every((c) => c.error === '0' || (c.name.endsWith('GetValue') && c.error === '403')), JSON.stringify(calls.filter((c) => c.error !== '0')));
      const commitAfter = calls.findLastIndex((c) => c.name.endsWith('Commit'));
      assert.ok(commitAfter > calls.findLastIndex((c) => c.args[0] === f.score), 'committed at once');

      // The learner leaves and comes back: the LMS hands back the suspend data.
      // (This LMS hands back no interactions: the new session numbers its
      // own from 0, the ids keep the tries apart.)
      const kept = await cmiNow(page);
      const firstSession = (await sent(page)).length;
      frame = await launch(page, { form, cmi: f.resume(kept) });
      const left = (await sent(page)).slice(firstSession);
      const finished = left.findIndex((c) => c.name === f.finish);
      assert.ok(finished >= 0 && left[finished].result === 'true', 'the first session finished as its page was left');
      assert.ok(left.slice(0, finished).some((c) => c.args[0] === f.time && f.latency.test(c.args[1])), 'with its session time');
      assert.equal(await frame.$$eval('#activity-tries li', (l) => l.length), 1);
      assert.match(await frame.textContent('#activity-submit'), /попытка 2 из 3/);

      // Try 2: both wrong, the best try still counts; try 3: both right
      // as students write them.
      await answer(frame, String(Number(want.key.Pymax) + 3), wrongY);
      assert.equal(f.status(await cmiNow(page)).raw, '50');
      await answer(frame, want.key.Pymax, want.key.ymax.replace('.', ','));
      cmi = f.status(await cmiNow(page));
      assert.equal(cmi.raw, '100');
      assert.equal(cmi.status, form === '1.2' ? 'passed' : 'completed passed 1');
      assert.equal(cmi.exit, form === '1.2' ? '' : 'normal');
      assert.equal(await frame.isVisible('#activity-form'), false, 'no tries after a pass');
      assert.match(await frame.textContent('#activity-result'), /Оба ответа верны: 100 из 100, зачтено/);
      const second = (await sent(page)).slice(firstSession);
      assert.deepEqual([0, 1, 2, 3].map((n) => interaction(second, n).id), ['try2_Pymax', 'try2_ymax', 'try3_Pymax', 'try3_ymax']);
      assert.deepEqual([0, 1, 2, 3].map((n) => interaction(second, n).result), [f.wrong, f.wrong, 'correct', 'correct']);
      assert.equal(interaction(second, 3)[f.response], want.key.ymax, 'the decimal comma read as the kit reads it');
      assertClean(watch);
      await context.close();
    });

    it(`SCORM ${form}: suspend data edited in the LMS gives no score the kit did not compute, nor tries beyond the set's`, async () => {
      const { page, context, watch } = await openWatched(shared.browser, servers[form].url('lms.html'), () => {});
      const want = nativeVariant('2027', 'e-1', 'Эдит');
      const resumed = (suspend, interactions = []) => {
        const cmi = { ...f.learner('e-1', 'Эдит'), suspend_data: suspend, interactions };
        if (form === '1.2') cmi.core.entry = 'resume';
        else cmi.entry = 'resume';
        return launch(page, { form, cmi });
      };
      const shownVerdicts = (frame) => frame.$$eval('#activity-tries li', (l) => l.map((li) => li.dataset.verdicts));
      const wrongTry = { answers: { Pymax: '1', ymax: '1' }, verdicts: { Pymax: 'right', ymax: 'right' } };

      // Both answers wrong, kept as right: marked again, the try is wrong,
      // and a wrong try after it reports 0, not the forged 100.
      let frame = await resumed(JSON.stringify({ v: 1, tries: [wrongTry] }));
      assert.deepEqual(await shownVerdicts(frame), ['wrong wrong']);
      assert.match(await frame.textContent('#activity-submit'), /попытка 2 из 3/);
      await answer(frame, '1', '1');
      assert.equal(f.status(await cmiNow(page)).raw, '0');

      // A right try kept as wrong is the learner's pass.
      const rightTry = { answers: { Pymax: want.key.Pymax, ymax: want.key.ymax }, verdicts: { Pymax: 'wrong', ymax: 'wrong' } };
      frame = await resumed(JSON.stringify({ v: 1, tries: [rightTry] }));
      assert.deepEqual(await shownVerdicts(frame), ['right right']);
      assert.equal(await frame.isVisible('#activity-form'), false);

      // Suspend data broken or emptied: the LMS's interactions of two tries
      // (two answers each) still count, one try is left.
      const interactions = [1, 2].flatMap((n) => ['Pymax', 'ymax'].map((k) => ({ id: `try${n}_${k}`, type: 'numeric' })));
      for (const suspend of ['{"v":1,"tries":[', '', 'false']) {
        frame = await resumed(suspend, interactions);
        assert.equal((await shownVerdicts(frame)).length, 2, suspend);
        assert.match(await frame.textContent('#activity-submit'), /попытка 3 из 3/, suspend);
      }

      // More tries kept than the set has: only the set's number count, none left.
      frame = await resumed(JSON.stringify({ v: 1, tries: Array(50).fill(wrongTry) }));
      assert.equal((await shownVerdicts(frame)).length, 3);
      assert.equal(await frame.isVisible('#activity-form'), false);
      assertClean(watch);
      await context.close();
    });

    it(`SCORM ${form}: a value the LMS refuses, and a start it refuses, are told on the page`, async () => {
      const { page, context } = await openWatched(shared.browser, servers[form].url('lms.html'), () => {});
      const want = nativeVariant('2027', 'p-7', 'Петров');
      const frame = await launch(page, { form, cmi: f.learner('p-7', 'Петров'), refuse: f.score });
      await answer(frame, want.key.Pymax, want.key.ymax);
      const refusal = await frame.textContent('#activity-refusals');
      const code = (await sent(page)).find((c) => c.args[0] === f.score).error;
      assert.notEqual(code, '0');
      assert.ok(refusal.includes(`LMS не приняла ${f.score} = «100»`) && refusal.includes(`ошибка ${code}`), refusal);
      assert.match(await frame.textContent('#activity-result'), /LMS приняла не всё/);
      // An LMS that answers "false" to a value and names no error has not
      // taken it either.
      const quiet = await launch(page, { form, cmi: f.learner('p-8', 'Петрова'), silent: f.score });
      const key = nativeVariant('2027', 'p-8', 'Петрова').key;
      await answer(quiet, key.Pymax, key.ymax);
      assert.ok((await quiet.textContent('#activity-refusals')).includes(`LMS не приняла ${f.score} = «100»`));
      assert.match(await quiet.textContent('#activity-result'), /LMS приняла не всё/);
      // An LMS that will not start the activity: told, and why.
      const refused = await launch(page, { form, cmi: f.learner('p-7', 'Петров'), refuse: 'start', task: false });
      await refused.waitForSelector('#activity-refusals li');
      const start = (await sent(page)).filter((c) => c.name === (form === '1.2' ? 'LMSInitialize' : 'Initialize')).at(-1);
      assert.equal(start.result, 'false');
      assert.match(await refused.textContent('#activity-note'), /LMS не запустила элемент курса: оценку отправить нельзя/);
      assert.ok((await refused.textContent('#activity-refusals')).includes(`ошибка ${start.error}`));
      await context.close();
    });
  }

  it('an LMS that gives no learner id is told on the page, and no variant is made', async () => {
    for (const form of ['1.2', '2004']) {
      const { page, context, watch } = await openWatched(shared.browser, servers[form].url('lms.html'), () => {});
      const frame = await launch(page, { form, cmi: FORMS[form].learner('', ''), task: false });
      await frame.waitForFunction(() => /код слушателя/.test(document.getElementById('activity-status').textContent));
      assert.equal(await frame.textContent('#activity-status'), 'LMS не сообщила код слушателя: вариант составить не по чему. Сообщите преподавателю.');
      assert.equal(await frame.isVisible('#activity-form'), false);
      assertClean(watch);
      await context.close();
    }
  });

  it('finds the API of the window that opened it, and speaks the learner\'s language', async () => {
    const { page, context, watch } = await openWatched(shared.browser, servers['2004'].url('lms.html'), () => {});
    const cmi = { ...FORMS['2004'].learner('w-1', 'Okno, Wanda'), learner_preference: { language: 'en-GB' } };
    const [opened] = await Promise.all([context.waitForEvent('page'), page.evaluate((c) => window.openWindow('2004', c), cmi)]);
    await opened.waitForSelector('#activity-inputs:not(:empty)');
    assert.equal(await opened.textContent('#activity-learner'), 'Learner: Okno, Wanda');
    assert.match(await opened.textContent('#activity-inputs'), /^Okno, Wanda\. Aircraft weight GS = \d+ kg/);
    assert.match(await opened.textContent('#activity-submit'), /^Answer: try 1 of 3$/);
    assert.equal((await sent(page)).find((c) => c.name === 'Initialize')?.result, 'true');
    assertClean(watch);
    await context.close();
  });

  it('without an LMS says its answers go to no gradebook, and shows a learner\'s variant for their id', async () => {
    const { page, context, watch } = await openWatched(shared.browser, servers['2004'].url('pkg/index.html'), (p) => p.waitForSelector('#activity-learner-form', { state: 'visible' }));
    assert.match(await page.textContent('#activity-note'), /LMS не найдена: ответы здесь проверяются, но в журнал оценок не попадают/);
    // An id with a separator and a quote in it, as an LMS may give one.
    const id = 'o\'neil, "j"';
    await page.fill('#activity-learner-id', id);
    await page.click('#activity-show');
    await page.waitForSelector('#activity-inputs:not(:empty)');
    const want = nativeVariant('2027', id, id);
    assert.ok((await page.textContent('#activity-inputs')).startsWith(`${id}. Вес самолёта GS = ${want.row.gs} кг, площадь крыла SKR = ${want.row.skr} м²`));
    assert.equal(await page.getAttribute('body', 'data-state'), 'waiting', 'the console waits for the first value');
    assertClean(watch);
    await context.close();
    const site = await openWatched(shared.browser, shared.siteUrl, (p) => p.waitForSelector('#scorm-make'));
    assert.equal(await site.page.$('#activity-panel'), null, 'the site is the page as it was');
    await site.context.close();
  });

  // A sandboxed frame may refuse every kind of storage: each throws here.
  const NO_STORAGE = () => {
    for (const name of ['localStorage', 'sessionStorage', 'indexedDB', 'caches']) {
      Object.defineProperty(window, name, { get() { throw new DOMException('refused', 'SecurityError'); } });
    }
    Object.defineProperty(Navigator.prototype, 'serviceWorker', { get() { throw new DOMException('refused', 'SecurityError'); } });
  };

  for (const width of [320, 1280]) {
    it(`fits a ${width} px content column of the LMS, with storage refused`, async () => {
      const { page, context, watch } = await openWatched(shared.browser, servers['1.2'].url('lms.html'), (p) => p.context().addInitScript(NO_STORAGE), { viewport: { width: width + 40, height: 1000 } });
      const frame = await launch(page, { form: '1.2', cmi: FORMS['1.2'].learner('s-320', 'Смирнова, Ольга'), width });
      const refused = await frame.evaluate(() => ['localStorage', 'sessionStorage', 'indexedDB'].every((name) => {
        try {
          return !window[name];
        } catch {
          return true;
        }
      }));
      assert.ok(refused, 'the frame has no storage');
      const fit = await frame.evaluate(() => {
        const panel = document.getElementById('activity-panel');
        const right = Math.max(...[...panel.querySelectorAll('input, button, p')].map((e) => e.getBoundingClientRect().right));
        return { page: document.documentElement.scrollWidth, panel: panel.getBoundingClientRect().right, right };
      });
      assert.ok(fit.panel <= width && fit.right <= width, JSON.stringify(fit));
      assert.ok(fit.page <= width, `the page scrolls sideways: ${fit.page}`);
      await answer(frame, '1', '1');
      assert.equal(FORMS['1.2'].status(await cmiNow(page)).raw, '0');
      await (await page.$('#sco')).screenshot({ path: join(WEB, `scorm-activity-${width}.png`) });
      assertClean(watch);
      await context.close();
    });
  }
});
