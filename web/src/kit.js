// kit.js - the course kit in the page, under the class table: «Варианты для
// группы» makes a set of variants from a seed, N of them or one for each
// name of a class list (pasted or opened), and from it the questions for
// Moodle (GIFT, named by student; Moodle XML, a Cloze question per variant
// to deal out at random) and the sheets to print, offered as downloads
// named by the set's seed; «Проверить ответы» marks a table of answers
// against the set handed out (--check --variants) and shows every row's
// verdicts under the summary.  Every run is the module tarvel-table in the
// panel's worker, in Russian, exactly as the command runs: the downloads
// are the command's bytes.
//
// Without a seed the page draws one (nine digits, as the command would),
// tells it and puts it in the seed field, so that the same set can be
// made again.
import { parseCsv } from './csv.js';
import { Jobs, onSubmit } from './jobs.js';
import { offer } from './loader.js';
import { showChecked } from './check-view.js';
import { say } from './words.js';

const utf8 = new TextEncoder();
const text = (bytes) => new TextDecoder().decode(bytes);
const VARIANTS = 'variants.csv';
const ANSWERS = 'answers.csv';
const NAMES = 'names.txt';

// The command's first line on standard error (what is wrong, or the
// marking's summary), without its name.
const message = (r) => text(r.stderr).trim().split('\n')[0].replace(/^tarvel-table: /, '');

function drawnSeed() {
  return String(crypto.getRandomValues(new Uint32Array(1))[0] % 1000000000);
}

// The downloads of a set, each named by its seed: [link, make's key, file name, type].
const SET_FILES = [
  ['csv', 'set', 'tarvel-variants', 'csv', 'text/csv'],
  ['gift', 'gift', 'tarvel-questions', 'gift', 'text/plain;charset=utf-8'],
  ['moodle', 'moodle', 'tarvel-moodle', 'xml', 'application/xml'],
  ['sheets', 'sheets', 'tarvel-sheets', 'html', 'text/html;charset=utf-8'],
];

// `base`-SEED.EXT, or base.EXT for a set of no one seed.
const fileName = (base, seed, ext) => (seed ? `${base}-${seed}.${ext}` : `${base}.${ext}`);

// The one seed of a table's `seed` column, or '' (no column, or rows of several).
export function seedOf(csvText) {
  const [header = [], ...rows] = parseCsv(csvText).rows;
  const at = header.findIndex((h) => ['seed', 'зерно'].includes(h.trim().toLowerCase()));
  if (at < 0) return '';
  const seeds = new Set(rows.filter((r) => r.length > 1).map((r) => (r[at] ?? '').trim()));
  const [seed] = seeds;
  return seeds.size === 1 && /^\d+$/.test(seed) ? seed : '';
}

export class KitPanel {
  // el: form, count, seed, names, namesFile, status, actions, the links
  // csv, gift, moodle, sheets; checkForm, checkSet, checkFile, checkStatus,
  // checkActions, checked (the link), checkView
  constructor(module, el) {
    this.module = module;
    this.el = el;
    this.jobs = new Jobs();
    this.generation = 0;
    onSubmit(el.form, () => this.make());
    onSubmit(el.checkForm, () => this.check());
    // An opened list is the class list until the pasted one is edited.
    el.names.addEventListener('input', () => {
      el.namesFile.value = '';
    });
  }

  // tarvel-table with `args` (after --lang ru), `files` in its directory;
  // every run carried past its stops, as the table's is.
  run(args, files = {}) {
    const argv = ['tarvel-table', '--lang', 'ru', ...args].map((a) => utf8.encode(a));
    return this.jobs.run(this.module, { args: argv, files }, { replay: true });
  }

  // A new job ends the one before.
  begin() {
    this.jobs.stop();
    return ++this.generation;
  }

  // The class list to make the set for: an opened file as its bytes (the
  // command reads any encoding), else the pasted names; null for none.
  async classList() {
    const file = this.el.namesFile.files[0];
    if (file) return new Uint8Array(await file.arrayBuffer());
    const pasted = this.el.names.value;
    return pasted.trim() ? utf8.encode(pasted) : null;
  }

  // The set and the files made from it, or the first failure in words.
  async makeSet(chosen) {
    const list = await this.classList();
    const made = list
      ? await this.run(['--generate', '--names', NAMES, '--seed', chosen], { [NAMES]: list })
      : await this.run(['--generate', this.el.count.value.trim(), '--seed', chosen]);
    const failed = failure(made, 'kit');
    if (failed || made.outcome === 'stopped') return { failed, stopped: !failed };
    const files = { [VARIANTS]: made.stdout };
    const out = { set: made };
    for (const [key, verb] of [['gift', '--gift'], ['moodle', '--moodle-xml'], ['sheets', '--sheets']]) {
      out[key] = await this.run([verb, VARIANTS], files);
      const later = failure(out[key], 'kit');
      if (later || out[key].outcome === 'stopped') return { failed: later, stopped: !later };
    }
    return { out, count: seedRows(made.stdout) };
  }

  async make() {
    const { seed, status, actions } = this.el;
    const generation = this.begin();
    const chosen = seed.value.trim() || drawnSeed();
    actions.hidden = true;
    status.textContent = say('kitMaking');
    const got = await this.makeSet(chosen);
    if (generation !== this.generation || got.stopped) return;
    if (got.failed) {
      status.textContent = got.failed;
      return;
    }
    seed.value = chosen;
    for (const [link, key, base, ext, type] of SET_FILES) {
      offer(this.el[link], got.out[key].stdout, type);
      this.el[link].download = fileName(base, chosen, ext);
    }
    status.textContent = say('kitMade', { count: got.count, seed: chosen });
    actions.hidden = false;
  }

  async check() {
    const { checkSet, checkFile, checkStatus, checkActions, checked, checkView } = this.el;
    const file = checkFile.files[0];
    const set = checkSet.files[0];
    checkActions.hidden = true;
    checkView.hidden = true;
    if (!file) {
      checkStatus.textContent = say('checkNoFile');
      return;
    }
    const generation = this.begin();
    checkStatus.textContent = say('checkRunning');
    const files = { [ANSWERS]: new Uint8Array(await file.arrayBuffer()) };
    if (set) files[VARIANTS] = new Uint8Array(await set.arrayBuffer());
    const r = await this.run(['--check', ANSWERS, ...(set ? ['--variants', VARIANTS] : [])], files);
    if (generation !== this.generation || r.outcome === 'stopped') return;
    const failed = failure(r, 'check');
    if (failed) {
      checkStatus.textContent = failed;
      return;
    }
    const marked = text(r.stdout);
    offer(checked, r.stdout, 'text/csv');
    checked.download = fileName('tarvel-checked', seedOf(marked) || (set ? seedOf(text(files[VARIANTS])) : ''), 'csv');
    checkStatus.textContent = say(set ? 'checkDone' : 'checkDoneNoSet', { summary: message(r) });
    showChecked(checkView, marked);
    checkActions.hidden = false;
  }
}

// The number of variants in a set's table: its records after the header.
function seedRows(bytes) {
  return parseCsv(text(bytes)).rows.filter((r) => r.length > 1).length - 1;
}

// What a run that gave nothing says, in `panel`'s words; null for a run
// that did its work or was stopped.
function failure(r, panel) {
  if (r.outcome === 'stopped') return null;
  if (r.outcome === 'trap') return say(`${panel}Trap`, { why: say('moduleFault', { message: r.error }) });
  if (r.status !== 0) return say(`${panel}Failed`, { status: r.status, why: message(r) });
  return null;
}

// The panels over the page's elements.
export function startKit(module) {
  const $ = (id) => document.getElementById(id);
  return new KitPanel(module, {
    form: $('kit-form'),
    count: $('kit-count'),
    seed: $('kit-seed'),
    names: $('kit-names'),
    namesFile: $('kit-names-file'),
    status: $('kit-status'),
    actions: $('kit-actions'),
    csv: $('download-variants'),
    gift: $('download-gift'),
    moodle: $('download-moodle'),
    sheets: $('download-sheets'),
    checkForm: $('check-form'),
    checkSet: $('check-set'),
    checkFile: $('check-file'),
    checkStatus: $('check-status'),
    checkActions: $('check-actions'),
    checked: $('download-checked'),
    checkView: $('check-view'),
  });
}
