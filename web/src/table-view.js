// table-view.js - the class table's result as an HTML table: the header
// stays in view while the rows scroll, each header is a button that
// orders the rows by its column (again: the other way round), and the
// status cell says the outcome in words beside the program's token, its
// colour a second cue only.
import { outcomeWords, say } from './words.js';

// Rows shown at most: a class is a few dozen; a larger table is there to
// be downloaded (1,000 rows of 20 cells held the main thread for 0.7 s,
// 200 for 0.15 s).
const SHOWN_ROWS = 200;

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

// The rows ordered by column `c`, up (1) or down (-1): numbers by value
// before texts, empty cells last either way.
function sortRows(rows, c, direction, separator) {
  const keyed = rows.map((row, i) => ({ row, i, text: row[c] ?? '', num: numeric(row[c] ?? '', separator) }));
  keyed.sort((a, b) => {
    if ((a.text === '') !== (b.text === '')) return a.text === '' ? 1 : -1;
    if ((a.num === null) !== (b.num === null)) return (a.num === null ? 1 : -1) * direction;
    const order = a.num !== null ? a.num - b.num : a.text.localeCompare(b.text, 'ru');
    return order * direction || a.i - b.i;
  });
  return keyed.map((k) => k.row);
}

export class TableView {
  // box: where the table goes; note: where a shortened view says so
  constructor(box, note) {
    this.box = box;
    this.note = note;
  }

  show({ separator, rows }) {
    this.separator = separator;
    this.header = rows[0] ?? [];
    this.rows = rows.slice(1).filter((r) => !(r.length === 1 && r[0] === ''));
    this.order = { column: -1, direction: 1 };
    this.render(this.rows);
  }

  clear() {
    this.box.replaceChildren();
    this.box.hidden = true;
    this.note.hidden = true;
  }

  sortBy(column) {
    const direction = this.order.column === column ? -this.order.direction : 1;
    this.order = { column, direction };
    this.render(sortRows(this.rows, column, direction, this.separator));
    this.box.querySelector(`th:nth-child(${column + 1}) button`)?.focus();
  }

  render(rows) {
    const table = document.createElement('table');
    table.append(this.head(), this.body(rows.slice(0, SHOWN_ROWS)));
    this.box.replaceChildren(table);
    this.box.hidden = false;
    this.note.hidden = rows.length <= SHOWN_ROWS;
    this.note.textContent = say('tableShownPart', { shown: SHOWN_ROWS, rows: rows.length });
  }

  head() {
    const head = document.createElement('thead');
    const tr = head.insertRow();
    this.header.forEach((name, c) => {
      const th = document.createElement('th');
      th.scope = 'col';
      const { column, direction } = this.order;
      th.setAttribute('aria-sort', column !== c ? 'none' : direction > 0 ? 'ascending' : 'descending');
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'sort';
      button.textContent = name;
      button.title = say('tableSortBy', { column: name });
      button.addEventListener('click', () => this.sortBy(c));
      th.append(button);
      tr.append(th);
    });
    return head;
  }

  body(rows) {
    const body = document.createElement('tbody');
    const status = this.header.indexOf('status');
    for (const cells of rows) {
      const tr = body.insertRow();
      cells.forEach((cell, c) => {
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
    }
    return body;
  }
}
