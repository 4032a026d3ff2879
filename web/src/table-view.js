// table-view.js - the class table's result as an HTML table that draws
// only the rows in view (a faculty's file has hundreds of thousands): the
// header stays in view while the rows scroll, a row keeps one line so that
// every row is as tall as the first, and the rows above and below the
// window are two empty rows of their height.  Each header is a button that
// orders the rows by its column (again: the other way round), for tables
// up to SORTED_MOST rows; the status cell says the outcome in words beside
// the program's token, its colour a second cue only.
//
//   const v = new TableView(box, note);
//   v.show(rows);       // a TableRows (table-rows.js), still growing
//   v.update();         // rows have come: draw them if they are in view
//   v.finish();         // every row is there: the headers order them
// A window's rows are read from the table's Blobs, so a draw may wait for
// them; a draw asked for meanwhile supersedes it.  A table loaded whole
// is drawn at once.
import { outcomeWords, say } from './words.js';

// Rows drawn beyond the view on each side, so that a scroll of a few rows
// finds them drawn.
const AROUND = 20;
// Ordering reads the column's cell of every row at once: up to this many
// rows it keeps within a frame or two.
export const SORTED_MOST = 20000;

// The class of a status cell, by its token's kind.
function outcomeClass(token) {
  if (token === 'converged') return 'outcome-converged';
  if (token === 'no-overshoot') return 'outcome-no-overshoot';
  if (token === 'endless') return 'outcome-endless';
  if (token === 'refused') return 'outcome-refused';
  return token.startsWith('stop ') ? 'outcome-stop' : 'outcome-other';
}

// A cell as a number where it reads as one (a decimal comma in a
// semicolon table too), so that a column of numbers sorts by value.
function numeric(text, separator) {
  const t = separator === ';' ? text.replace(',', '.') : text;
  return t.trim() !== '' && Number.isFinite(Number(t)) ? Number(t) : null;
}

// The rows' order by column `c`, up (1) or down (-1): numbers by value
// before texts, empty cells last either way.  `rows` is loaded whole.
function sortedOrder(rows, c, direction) {
  const keyed = rows.cellsOf(1, rows.records).map((cells, i) => {
    const text = cells[c] ?? '';
    return { i, text, num: numeric(text, rows.separator) };
  });
  const collator = new Intl.Collator('ru');
  keyed.sort((a, b) => {
    if ((a.text === '') !== (b.text === '')) return a.text === '' ? 1 : -1;
    if ((a.num === null) !== (b.num === null)) return (a.num === null ? 1 : -1) * direction;
    const order = a.num !== null ? a.num - b.num : collator.compare(a.text, b.text);
    return order * direction || a.i - b.i;
  });
  return Uint32Array.from(keyed, (k) => k.i);
}

export class TableView {
  // box: the scrolling region the table goes in; note: where the view
  // says what it does not do for a large table
  constructor(box, note) {
    this.box = box;
    this.note = note;
    this.rows = null;
    this.rowHeight = 0;
    this.drawn = null; // [first, end) of the rows drawn
    this.pending = false;
    this.drawing = 0; // the latest draw's number
    box.addEventListener('scroll', () => this.update(), { passive: true });
  }

  show(rows) {
    this.rows = rows;
    this.complete = false;
    this.order = { column: -1, direction: 1, index: null };
    this.table = null;
    this.drawn = null;
    this.box.replaceChildren();
    this.update();
  }

  // Every row is there (and a small table loaded whole: rows.load(SORTED_MOST)):
  // the headers become buttons where it can be ordered; the rows stay
  // where they were scrolled to.
  finish() {
    this.complete = true;
    if (this.table !== null) this.table.tHead.replaceWith(this.head());
    this.drawn = null;
    this.update();
  }

  clear() {
    this.rows = null;
    this.table = null;
    this.box.replaceChildren();
    this.box.hidden = true;
    this.note.hidden = true;
  }

  // Draws the window in view on the next frame (once however many
  // scrolls and chunks come before it).
  update() {
    if (this.pending || this.rows === null) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.draw();
    });
  }

  sortBy(column) {
    const direction = this.order.column === column ? -this.order.direction : 1;
    this.order = { column, direction, index: sortedOrder(this.rows, column, direction) };
    this.table = null;
    this.drawn = null;
    this.draw();
    this.box.querySelector(`th:nth-child(${column + 1}) button`)?.focus();
  }

  async draw() {
    const rows = this.rows;
    if (rows === null || rows.records === 0) return;
    const [first, end] = this.table === null ? [0, Math.min(rows.rows, 2 * AROUND)] : this.window();
    if (this.table !== null && this.drawn && this.drawn[0] === first && this.drawn[1] === end) return;
    const number = ++this.drawing;
    const cells = this.order.index ? null : rows.loaded ? rows.cellsOf(first + 1, end + 1) : await rows.read(first + 1, end + 1);
    if (number !== this.drawing || rows !== this.rows) return;
    if (this.table === null) this.begin();
    this.drawn = [first, end];
    this.body.replaceChildren(...this.bodyRows(first, end, cells));
    if (this.box.hidden || !this.table.isConnected) this.box.replaceChildren(this.table);
    this.box.hidden = false;
    this.table.setAttribute('aria-rowcount', String(rows.rows + 1));
    if (this.rowHeight === 0 && end > first) {
      this.rowHeight = this.body.rows[first > 0 ? 1 : 0].getBoundingClientRect().height || 24;
      this.drawn = null;
      this.update(); // the window again, now that a row's height is known
    }
    const large = this.complete && rows.loaded === null;
    this.note.hidden = !large;
    if (large) this.note.textContent = say('tableUnsorted', { most: SORTED_MOST, rows: rows.rows });
  }

  begin() {
    this.table = document.createElement('table');
    this.body = document.createElement('tbody');
    this.table.append(this.head(), this.body);
  }

  // The rows in view and AROUND more on each side; before the first row's
  // height is known, the first rows.
  window() {
    const count = this.rows.rows;
    if (this.rowHeight === 0 || !this.table.isConnected) return [0, Math.min(count, 2 * AROUND)];
    const top = Math.max(0, this.box.scrollTop - this.headHeight());
    const first = Math.max(0, Math.floor(top / this.rowHeight) - AROUND);
    const seen = Math.ceil(this.box.clientHeight / this.rowHeight);
    return [first, Math.min(count, first + seen + 2 * AROUND)];
  }

  headHeight() {
    return this.table.tHead?.getBoundingClientRect().height ?? 0;
  }

  head() {
    const head = document.createElement('thead');
    const tr = head.insertRow();
    tr.setAttribute('aria-rowindex', '1');
    const sortable = this.complete && this.rows.loaded !== null;
    this.rows.header().forEach((name, c) => {
      const th = document.createElement('th');
      th.scope = 'col';
      const { column, direction } = this.order;
      th.setAttribute('aria-sort', column !== c ? 'none' : direction > 0 ? 'ascending' : 'descending');
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'sort';
      button.textContent = name;
      button.title = say('tableSortBy', { column: name });
      button.disabled = !sortable;
      button.addEventListener('click', () => this.sortBy(c));
      th.append(button);
      tr.append(th);
    });
    return head;
  }

  // Rows [first, end) of the order shown, between the empty rows that
  // stand for those above and below.
  // `cells`: theirs in the input's order, or null for the order shown
  // (a table loaded whole).
  bodyRows(first, end, cells) {
    const count = this.rows.rows;
    const out = [];
    if (first > 0) out.push(this.gap(first));
    const status = this.rows.header().indexOf('status');
    for (let k = first; k < end; k++) {
      const row = cells ? cells[k - first] : this.rows.cellsOf(this.order.index[k] + 1, this.order.index[k] + 2)[0];
      out.push(this.rowOf(row, k, status));
    }
    if (end < count) out.push(this.gap(count - end));
    return out;
  }

  gap(rows) {
    const tr = document.createElement('tr');
    tr.className = 'gap';
    tr.setAttribute('aria-hidden', 'true');
    const td = tr.insertCell();
    td.colSpan = Math.max(1, this.rows.header().length);
    td.style.height = `${rows * (this.rowHeight || 24)}px`;
    return tr;
  }

  rowOf(row, k, status) {
    const tr = document.createElement('tr');
    tr.setAttribute('aria-rowindex', String(k + 2));
    row.forEach((cell, c) => {
      const td = tr.insertCell();
      if (c !== status) {
        td.textContent = cell;
        return;
      }
      td.className = `status ${outcomeClass(cell)}`;
      const token = document.createElement('code');
      token.textContent = cell;
      td.append(token, ` ${outcomeWords(cell)}`);
    });
    return tr;
  }
}
