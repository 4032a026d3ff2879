// table.js - tarvel-table in the page: a pasted or opened CSV table in, the
// same table with every variant's result out, shown as a table and offered
// as tarvel-table.csv.  The module reads the table on standard input and
// writes the result on standard output, as `tarvel-table < class.csv`
// does; a row that stops is carried past by running the module again with
// its stop journalled.  All of it runs in the panel's worker, which
// «Остановить» ends at once.
import { Jobs, onSubmit } from './jobs.js';
import { offer } from './loader.js';
import { TableView } from './table-view.js';
import { say } from './words.js';

const utf8 = new TextEncoder();
// The CSV's text is shown as well, up to this size (a class's table is a
// few kilobytes; a large one is for the download).
const RAW_SHOWN = 2 * 1024 * 1024;

export class TablePanel {
  // el: form, input, file, rows, bom, stop, status, actions, link, raw (the
  // output's <details>), output, view, note
  constructor(module, el) {
    this.module = module;
    this.el = el;
    this.jobs = new Jobs();
    this.view = new TableView(el.view, el.note);
    this.generation = 0;
    this.opened = null; // the opened file's bytes, as they are, until the text is edited
    el.file.addEventListener('change', () => this.open());
    el.input.addEventListener('input', () => {
      this.opened = null;
    });
    onSubmit(el.form, () => this.run());
    el.stop.addEventListener('click', () => this.jobs.stop());
  }

  // The file's bytes go to the module unchanged (a table in any encoding is
  // read as the command reads it); the field shows them as UTF-8.
  async open() {
    const file = this.el.file.files[0];
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    this.el.input.value = new TextDecoder().decode(bytes);
    this.opened = bytes;
    this.el.status.textContent = say('tableOpened', { name: file.name });
  }

  input() {
    return this.opened ?? utf8.encode(this.el.input.value);
  }

  // The variant rows of the input (its records less the header), for the
  // progress: the module counts the rows it evaluates from 0.
  // (Lines, not records: a cell holding a line end is rare, and this is
  // only a count for the progress.)
  static rowsOf(bytes) {
    const lines = new TextDecoder().decode(bytes).split(/\r\n|\n|\r/);
    return Math.max(0, lines.filter((l) => l.trim() !== '').length - 1);
  }

  async run() {
    // Russian reasons, as the page's words; the byte-order mark as asked.
    const args = ['tarvel-table', '--lang', 'ru', ...(this.el.rows.checked ? ['--rows'] : []), this.el.bom.checked ? '--bom' : '--no-bom'];
    const input = this.input();
    const total = TablePanel.rowsOf(input);
    this.jobs.stop(); // a table still being computed gives way to this one
    const generation = ++this.generation;
    this.busy(true);
    this.el.status.textContent = say('tableRunning', { done: 0, total });
    const r = await this.jobs.run(this.module, { input, args: args.map((a) => utf8.encode(a)) }, {
      replay: true,
      csv: true,
      onProgress: ({ evaluation }) => {
        this.el.status.textContent = say('tableRunning', { done: Math.min(total, (evaluation ?? 0) + 1), total });
      },
    });
    if (generation !== this.generation) return r; // a newer run goes on
    this.busy(false);
    this.show(r);
    return r;
  }

  busy(running) {
    this.el.stop.hidden = !running;
    this.el.actions.hidden = true;
    document.body.dataset.table = running ? 'running' : 'done';
    if (running) this.view.clear();
  }

  show(r) {
    const { status, actions, link, output, raw } = this.el;
    raw.hidden = true;
    if (r.outcome === 'stopped') {
      status.textContent = say('tableStopped');
      return;
    }
    if (r.outcome !== 'exit' || r.status !== 0) {
      status.textContent = failure(r);
      actions.hidden = true;
      return;
    }
    offer(link, r.stdout, 'text/csv');
    this.view.show(r.csv);
    output.textContent = r.stdout.length <= RAW_SHOWN ? new TextDecoder().decode(r.stdout) : say('tableTooLarge');
    status.textContent = say('tableDone', { rows: this.view.rows.length });
    actions.hidden = false;
    raw.hidden = false;
  }
}

function failure(r) {
  if (r.outcome === 'trap') return say('tableFailed', { why: say('moduleFault', { message: r.error }) });
  return say('tableRefused', { status: r.status, why: new TextDecoder().decode(r.stderr).trim() });
}
