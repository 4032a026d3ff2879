// check-view.js - the marked answers (tarvel-table --check) as a table
// under the summary: a row for every row of the marked table, its
// verdicts in words beside the command's token, their colour a second cue
// only, and the row's reason on it.  The columns shown are the marked
// table's own, by their names, in the order a teacher reads them, each
// answer with its verdict in one cell; a column the table has not is left
// out.
//
//   showChecked(div, 'variant;student;Pymax;Pymax_verdict;...\r\n1;Иванов;821;right;...')
import { parseCsv } from './csv.js';
import { say } from './words.js';

// The columns shown: an answer with its verdict in one cell, then the row's.
const SHOWN = [
  { name: 'variant' },
  { name: 'student' },
  { name: 'Pymax', verdictOf: 'Pymax_verdict' },
  { name: 'ymax', verdictOf: 'ymax_verdict' },
  { name: 'verdict', verdict: true },
  { name: 'points' },
  { name: 'reason' },
];
const ALSO = { student: ['студент'], variant: ['вариант'] };
const VERDICTS = new Set(['right', 'partly', 'wrong', 'missing', 'unreadable', 'unknown', 'duplicate', 'refused']);

// Rows shown at most: a class is a few dozen; the whole is in the download.
const SHOWN_ROWS = 500;

// Where the column `name` stands in `header` (any case, blanks around ignored), or -1.
function columnOf(header, name) {
  const names = [name, ...(ALSO[name] ?? [])].map((n) => n.toLowerCase());
  return header.findIndex((h) => names.includes(h.trim().toLowerCase()));
}

// A cell saying the verdict `token` by word (its class the colour), after
// the answer it is on, if any.
function verdictCell(token, answer = null) {
  const td = document.createElement('td');
  const known = VERDICTS.has(token);
  td.className = `verdict verdict-${known ? token : 'other'}`;
  if (answer !== null && answer !== '') {
    const given = document.createElement('span');
    given.className = 'answer';
    given.textContent = answer;
    td.append(given, document.createElement('br'));
  }
  if (token === '') return td;
  const code = document.createElement('code');
  code.textContent = token;
  td.append(code, ' ', known ? say(`verdict${token[0].toUpperCase()}${token.slice(1)}`) : '');
  return td;
}

function headerRow(columns) {
  const tr = document.createElement('tr');
  for (const c of columns) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = c.label;
    tr.append(th);
  }
  return tr;
}

function bodyRow(columns, cells) {
  const tr = document.createElement('tr');
  for (const c of columns) {
    const text = cells[c.at] ?? '';
    if (c.verdict || c.verdictAt >= 0) {
      tr.append(c.verdict ? verdictCell(text.trim()) : verdictCell((cells[c.verdictAt] ?? '').trim(), text));
      continue;
    }
    const td = document.createElement('td');
    td.textContent = text;
    td.className = c.name;
    tr.append(td);
  }
  return tr;
}

// The table of `text` (the marked CSV) into `container`; the number of rows it holds.
export function showChecked(container, text) {
  const [header = [], ...rows] = parseCsv(text).rows.filter((r) => r.length > 1 || r[0] !== '');
  const columns = SHOWN.map((c) => ({ ...c, at: columnOf(header, c.name), verdictAt: c.verdictOf ? columnOf(header, c.verdictOf) : -1 }))
    .filter((c) => c.at >= 0)
    .map((c) => ({ ...c, label: header[c.at].trim() }));
  const table = document.createElement('table');
  const thead = document.createElement('thead');
  thead.append(headerRow(columns));
  const tbody = document.createElement('tbody');
  for (const cells of rows.slice(0, SHOWN_ROWS)) tbody.append(bodyRow(columns, cells));
  table.append(thead, tbody);
  container.replaceChildren(table);
  if (rows.length > SHOWN_ROWS) {
    const note = document.createElement('p');
    note.textContent = say('checkShownRows', { shown: SHOWN_ROWS, rows: rows.length });
    container.append(note);
  }
  container.hidden = false;
  return rows.length;
}
