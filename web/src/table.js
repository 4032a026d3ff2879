// table.js - tarvel-table in the page: a pasted or opened CSV table in, the
// same table with every variant's result out, shown as a table and offered
// as tarvel-table.csv.  The module reads the table on standard input and
// writes the result on standard output, as `tarvel-table < class.csv`
// does; a row that stops is carried past by running the module again with
// its stop journalled, from that row on.  All of it runs in the panel's
// workers, a slice of the rows each (table-pool.js), which «Остановить»
// ends at once; the rows come back as they are computed and are shown as
// they come, in order (table-rows.js, table-view.js).
//
// An opened file is never read on the page's thread: the File goes to the
// worker as it is, and the field shows its name, size and first lines.
import { onSubmit } from './jobs.js';
import { TablePool } from './table-pool.js';
import { TableRows } from './table-rows.js';
import { SORTED_MOST, TableView } from './table-view.js';
import { say } from './words.js';

const utf8 = new TextEncoder();
// The CSV's text is shown as well, up to this size (a class's table is a
// few kilobytes; a large one is for the download).
const RAW_SHOWN = 2 * 1024 * 1024;
// What the field shows of an opened file.
const PREVIEW_BYTES = 4096;
const PREVIEW_LINES = 8;

export class TablePanel {
  // el: form, input, file, close, rows, bom, stop, status, actions, link,
  // raw (the output's <details>), output, view, note
  constructor(module, el) {
    this.module = module;
    this.el = el;
    this.jobs = new TablePool();
    this.view = new TableView(el.view, el.note);
    this.generation = 0;
    this.opened = null; // the opened File, until it is closed
    this.typed = ''; // the field's text before a file was opened
    el.file.addEventListener('change', () => this.open());
    el.close.addEventListener('click', () => this.close());
    onSubmit(el.form, () => this.run());
    el.stop.addEventListener('click', () => this.stop());
  }

  // The field shows what the file is; its bytes stay in the File.
  async open() {
    const file = this.el.file.files[0];
    if (!file) return;
    const head = previewText(new Uint8Array(await file.slice(0, PREVIEW_BYTES).arrayBuffer()));
    const lines = head.split(/\r\n|\n|\r/).slice(0, PREVIEW_LINES);
    if (this.opened === null) this.typed = this.el.input.value;
    this.opened = file;
    const kb = Math.ceil(file.size / 1024).toLocaleString('ru-RU');
    this.el.input.value = `${say('tableFilePreview', { name: file.name, kb })}\n${lines.join('\n')}${file.size > PREVIEW_BYTES ? '\n…' : ''}`;
    this.el.input.readOnly = true;
    this.el.close.hidden = false;
    this.el.status.textContent = say('tableOpened', { name: file.name });
  }

  // Back to the typed table.
  close() {
    this.opened = null;
    this.el.file.value = '';
    this.el.input.value = this.typed;
    this.el.input.readOnly = false;
    this.el.close.hidden = true;
    this.el.input.focus();
  }

  stop() {
    this.jobs.stop();
    this.generation++;
    this.rows = null;
    this.view.clear();
    this.busy(false);
    this.el.status.textContent = say('tableStopped');
  }

  async run() {
    // Russian reasons, as the page's words; the byte-order mark as asked.
    const args = ['tarvel-table', '--lang', 'ru', ...(this.el.rows.checked ? ['--rows'] : []), this.el.bom.checked ? '--bom' : '--no-bom'];
    const input = this.opened ?? utf8.encode(this.el.input.value);
    this.jobs.stop(); // a table still being computed gives way to this one
    const generation = ++this.generation;
    const rows = (this.rows = new TableRows());
    let total = 0;
    this.busy(true);
    this.view.show(rows);
    this.el.status.textContent = say('tableStarting');
    const r = await this.jobs.run(this.module, input, args.map((a) => utf8.encode(a)), {
      onLines: (lines) => {
        if (generation === this.generation) total = Math.max(0, lines - 1);
      },
      onComputed: (records) => {
        if (generation !== this.generation) return;
        this.progress(Math.max(0, records - 1), total); // the header is a record
      },
      onRows: ({ piece, size, ends }) => {
        if (generation !== this.generation) return;
        rows.add(piece, size, ends);
        this.view.update();
      },
    });
    if (generation !== this.generation) return r; // stopped, or a newer run goes on
    this.slices = r.slices; // the workers it took
    if (r.outcome === 'exit' && r.status === 0) await rows.load(SORTED_MOST);
    if (generation !== this.generation) return r;
    this.busy(false);
    this.show(r, rows);
    return r;
  }

  // «строк N из M…», at most once a frame.
  progress(done, total) {
    this.shown = { done, total: Math.max(total, done) };
    if (this.progressPending) return;
    this.progressPending = true;
    requestAnimationFrame(() => {
      this.progressPending = false;
      if (document.body.dataset.table === 'running') this.el.status.textContent = say('tableRunning', this.shown);
    });
  }

  busy(running) {
    this.el.stop.hidden = !running;
    this.el.actions.hidden = true;
    this.el.raw.hidden = true;
    document.body.dataset.table = running ? 'running' : 'done';
  }

  show(r, rows) {
    const { status, actions, link, output, raw } = this.el;
    if (r.outcome !== 'exit' || r.status !== 0) {
      this.view.clear();
      status.textContent = failure(r);
      return;
    }
    if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(rows.blob('text/csv'));
    this.view.finish();
    output.textContent = rows.loaded && rows.size <= RAW_SHOWN ? rows.whole() : say('tableTooLarge');
    status.textContent = say('tableDone', { rows: rows.rows });
    actions.hidden = false;
    raw.hidden = false;
  }
}

// The start of a file as text to look at, in the encoding the command
// would find there (UTF-16 by its byte-order mark, UTF-8 where it is
// valid, else a Russian spreadsheet's Windows-1251); the module reads the
// bytes themselves.
function previewText(bytes) {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return new TextDecoder('utf-16le').decode(bytes);
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder('utf-16be').decode(bytes);
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes, { stream: true }); // a letter cut at the end is no fault
  } catch {
    return new TextDecoder('windows-1251').decode(bytes);
  }
}

function failure(r) {
  if (r.outcome === 'trap') return say('tableFailed', { why: say('moduleFault', { message: r.error }) });
  return say('tableRefused', { status: r.status, why: new TextDecoder().decode(r.stderr).trim() });
}
