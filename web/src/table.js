// table.js - tarvel-table in the page: a pasted or opened CSV table in, the
// same table with every variant's result out, shown and offered as
// tarvel-table.csv.  The module reads the table on standard input and
// writes the result on standard output, as `tarvel-table < class.csv`
// does; a row that stops is carried past by running the module again with
// its stop journalled (runReplayingStops).
import { runReplayingStops } from './wasi-run.js';

const utf8 = new TextEncoder();

export class TablePanel {
  // el: form, input, file, rows, bom, status, actions, link, output
  constructor(module, el) {
    this.module = module;
    this.el = el;
    this.opened = null; // the opened file's bytes, as they are, until the text is edited
    el.file.addEventListener('change', () => this.open());
    el.input.addEventListener('input', () => {
      this.opened = null;
    });
    el.form.addEventListener('submit', (e) => {
      e.preventDefault();
      this.run();
    });
  }

  // The file's bytes go to the module unchanged (a table in any encoding is
  // read as the command reads it); the field shows them as UTF-8.
  async open() {
    const file = this.el.file.files[0];
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    this.el.input.value = new TextDecoder().decode(bytes);
    this.opened = bytes;
    this.el.status.textContent = `Открыт файл ${file.name}.`;
  }

  input() {
    return this.opened ?? utf8.encode(this.el.input.value);
  }

  async run() {
    const args = ['tarvel-table', ...(this.el.rows.checked ? ['--rows'] : []), ...(this.el.bom.checked ? ['--bom'] : [])];
    this.el.status.textContent = 'Расчёт…';
    const r = await runReplayingStops(this.module, { input: this.input(), args: args.map((a) => utf8.encode(a)) });
    this.show(r);
    return r;
  }

  show(r) {
    const { status, actions, link, output } = this.el;
    if (r.outcome !== 'exit' || r.status !== 0) {
      const message = r.outcome === 'trap' ? `сбой модуля WebAssembly (${r.error?.message ?? r.error})` : new TextDecoder().decode(r.stderr).trim();
      status.textContent = `Таблица не рассчитана${r.status === null ? '' : `, код завершения ${r.status}`}: ${message}`;
      actions.hidden = true;
      output.hidden = true;
      return;
    }
    if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([r.stdout], { type: 'text/csv' }));
    output.textContent = new TextDecoder().decode(r.stdout);
    const rows = output.textContent.split('\r\n').length - 2;
    status.textContent = `Таблица рассчитана: строк вариантов ${rows}. Её можно скачать как tarvel-table.csv.`;
    actions.hidden = false;
    output.hidden = false;
  }
}
