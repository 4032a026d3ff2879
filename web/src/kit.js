// kit.js - the course kit in the page, under the class table: «Варианты для
// группы» makes N variants from a seed (tarvel-table --generate) and from
// them the questions for Moodle (--gift) and the sheets to print
// (--sheets), offered as three downloads; «Проверить ответы» marks an
// opened table of answers (--check).  Every run is the module tarvel-table
// in the panel's worker, in Russian, exactly as the command runs: the
// downloads are the command's bytes.
//
// Without a seed the page draws one (nine digits, as the command would)
// and tells it, so that the same set can be made again.
import { Jobs, onSubmit } from './jobs.js';
import { offer } from './loader.js';
import { say } from './words.js';

const utf8 = new TextEncoder();
const text = (bytes) => new TextDecoder().decode(bytes);
const VARIANTS = 'variants.csv';
const ANSWERS = 'answers.csv';

// The command's first line on standard error (what is wrong, or the
// marking's summary), without its name.
const message = (r) => text(r.stderr).trim().split('\n')[0].replace(/^tarvel-table: /, '');

function drawnSeed() {
  return String(crypto.getRandomValues(new Uint32Array(1))[0] % 1000000000);
}

export class KitPanel {
  // el: form, count, seed, make, status, actions, csv, gift, sheets (the
  // links), checkForm, checkFile, checkStatus, checkActions, checked
  constructor(module, el) {
    this.module = module;
    this.el = el;
    this.jobs = new Jobs();
    this.generation = 0;
    onSubmit(el.form, () => this.make());
    onSubmit(el.checkForm, () => this.check());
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

  async make() {
    const { count, seed, status, actions } = this.el;
    const generation = this.begin();
    const chosen = seed.value.trim() || drawnSeed();
    actions.hidden = true;
    status.textContent = say('kitMaking');
    const made = await this.run(['--generate', count.value.trim(), '--seed', chosen]);
    const failed = failure(made, 'kit');
    if (generation !== this.generation) return;
    if (failed) {
      status.textContent = failed;
      return;
    }
    const files = { [VARIANTS]: made.stdout };
    const gift = await this.run(['--gift', VARIANTS], files);
    const sheets = await this.run(['--sheets', VARIANTS], files);
    if (generation !== this.generation) return;
    const later = failure(gift, 'kit') || failure(sheets, 'kit');
    if (later) {
      status.textContent = later;
      return;
    }
    offer(this.el.csv, made.stdout, 'text/csv');
    offer(this.el.gift, gift.stdout, 'text/plain;charset=utf-8');
    offer(this.el.sheets, sheets.stdout, 'text/html;charset=utf-8');
    status.textContent = say('kitMade', { count: count.value.trim(), seed: chosen });
    actions.hidden = false;
  }

  async check() {
    const { checkFile, checkStatus, checkActions, checked } = this.el;
    const file = checkFile.files[0];
    checkActions.hidden = true;
    if (!file) {
      checkStatus.textContent = say('checkNoFile');
      return;
    }
    const generation = this.begin();
    checkStatus.textContent = say('checkRunning');
    const answers = new Uint8Array(await file.arrayBuffer());
    const r = await this.run(['--check', ANSWERS], { [ANSWERS]: answers });
    if (generation !== this.generation) return;
    const failed = failure(r, 'check');
    if (failed) {
      checkStatus.textContent = failed;
      return;
    }
    offer(checked, r.stdout, 'text/csv');
    checkStatus.textContent = say('checkDone', { summary: message(r) });
    checkActions.hidden = false;
  }
}

// What a run that gave nothing says, in `panel`'s words; null for a run
// that did its work.
function failure(r, panel) {
  if (r.outcome === 'stopped') return null;
  if (r.outcome === 'trap') return say(`${panel}Trap`, { why: say('moduleFault', { message: r.error }) });
  if (r.status !== 0) return say(`${panel}Failed`, { status: r.status, why: message(r) });
  return null;
}
