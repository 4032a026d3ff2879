// run-panel.js - what the page shows after a console run, outside the
// terminal and in its own font: the outcome in words (the exit status, a
// stop told by its number and what stopped it), a summary of the screen's
// result line, and the report tarvel.out as a table beside its exact text.
import { RESULT_NAMES, reportFigures, resultLine } from './screen-values.js';
import { say, stopWords, word } from './words.js';

// A text that the program read as a number up to a decimal comma: 2,5.
const DECIMAL_COMMA = /^\s*[-+]?\d*,\d/;

// The outcome of a run in words.  `typed`: the lines typed, of which a
// decimal comma in the last one read is a likely cause of a stop 106.
export function runStatus(r, typed = []) {
  if (r.outcome === 'trap') return say('runTrap', { message: r.error?.message ?? r.error });
  if (r.status === 0) return say('runFinished');
  if (r.status === 1) return say('runEndless');
  const told = say('runStopped', { stop: stopWords(r.status), number: r.status });
  const comma = typed.findLast((t) => DECIMAL_COMMA.test(t));
  if (r.status !== 106 || comma === undefined) return told;
  return `${told} ${decimalPointHint(comma)}`;
}

function decimalPointHint(text) {
  const comma = text.trim();
  return say('decimalPoint', { comma, point: comma.replace(',', '.') });
}

const UNITS = { Pymax: 'UnitKg', dpn: 'UnitM', ymax: 'UnitM', Ar: 'UnitNm', Apn: 'UnitNm' };
const NAMES = { Pymax: 'summaryPymax', dpn: 'summaryDpn', ymax: 'summaryYmax', Ar: 'summaryAr', Apn: 'summaryApn' };

function row(list, name, value) {
  const term = document.createElement('dt');
  term.textContent = name;
  const detail = document.createElement('dd');
  detail.textContent = value;
  list.append(term, detail);
}

// The summary: the outcome, then the five figures of the screen's result
// line (none when the run showed no result line).
export function showSummary(box, screenText, outcome) {
  const values = resultLine(screenText);
  const list = document.createElement('dl');
  row(list, say('summaryOutcome'), outcome);
  if (values) {
    for (const name of RESULT_NAMES) row(list, say(NAMES[name]), `${values[name]} ${word(UNITS[name])}`);
  }
  const title = document.createElement('h3');
  title.textContent = say('summaryTitle');
  box.replaceChildren(title, list);
  box.hidden = false;
  box.dataset.values = values ? RESULT_NAMES.map((n) => values[n]).join(' ') : '';
}

// The report's figures as the page's own text and table; its exact bytes
// stay in #report (decoded) for whoever wants the program's layout.
export function showReport(view, text) {
  const figures = text ? reportFigures(text) : null;
  if (figures === null) {
    const note = document.createElement('p');
    note.textContent = text ? '' : say('reportEmpty');
    view.replaceChildren(note);
    return;
  }
  const inputs = document.createElement('p');
  inputs.textContent = say('reportInputs', figures.inputs);
  const result = document.createElement('dl');
  for (const name of RESULT_NAMES) row(result, name, `${figures.result[name]} ${word(UNITS[name])}`);
  // The table scrolls sideways by itself where the page is too narrow, by
  // the keyboard too: a region of its own in the Tab order.
  const wide = document.createElement('div');
  wide.className = 'table-wide';
  wide.tabIndex = 0;
  wide.setAttribute('role', 'region');
  wide.setAttribute('aria-label', say('reportTableCaption'));
  wide.append(reportTable(figures.rows));
  view.replaceChildren(inputs, result, wide);
}

const REPORT_COLUMNS = ['reportY', 'reportPy', 'reportAst', 'reportAnorm', 'reportYct', 'reportSmax'];

function reportTable(rows) {
  const table = document.createElement('table');
  const caption = table.createCaption();
  caption.textContent = say('reportTableCaption');
  const head = table.createTHead().insertRow();
  for (const name of REPORT_COLUMNS) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = say(name);
    head.append(th);
  }
  const body = table.createTBody();
  for (const cells of rows) {
    const tr = body.insertRow();
    for (const cell of cells) tr.insertCell().textContent = cell;
  }
  return table;
}
