// screen-values.js - the figures a person reads off the program's screen
// and its report, taken from the text as the program wrote it (decoded
// from code page 866), for the page's own summary in its own font.
//
//   resultLine('Pymax=  821кг  dpn=0.069м   ymax=0.493м   Ar= 2304нм   Apn=  278нм')
//     -> { Pymax: '821', dpn: '0.069', ymax: '0.493', Ar: '2304', Apn: '278' }
//   reportFigures(text) -> { inputs: { prpos, gs, skr, po }, result, rows: [[y, Py, Ast, Anorm, yct, Smax] x 10] }

// The result line: each name, '=', its field (right-aligned, so blanks
// first), then its unit.
const RESULT = /Pymax=\s*(\S+?)кг\s+dpn=\s*(\S+?)м\s+ymax=\s*(\S+?)м\s+Ar=\s*(\S+?)нм\s+Apn=\s*(\S+?)нм/;

export const RESULT_NAMES = ['Pymax', 'dpn', 'ymax', 'Ar', 'Apn'];

// The last result line in `text`, or null when the run showed none.
export function resultLine(text) {
  const lines = text.split(/\r?\n/).filter((l) => RESULT.test(l));
  if (lines.length === 0) return null;
  const m = RESULT.exec(lines[lines.length - 1]);
  return Object.fromEntries(RESULT_NAMES.map((name, i) => [name, m[i + 1]]));
}

const INPUTS = [
  ['prpos', /prpos=\s*(\S+)/],
  ['gs', /Gs=\s*(\S+)\s*кг/],
  ['skr', /Skr=\s*(\S+)\s*м2/],
  ['po', /пневматике\s+(\S+)\s+(\S+)\s*$/],
];

// A row of the report's table: six numbers and nothing else.
const ROW = /^\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s*$/;
const NUMBER = /^[-+]?(\d|\.\d)/;

// The report's inputs, result line and table, or null for an empty or a
// cut report.
export function reportFigures(text) {
  const lines = text.split('\r\n');
  const result = resultLine(text);
  if (result === null) return null;
  const inputs = {};
  for (const [name, pattern] of INPUTS) {
    const line = lines.find((l) => pattern.test(l));
    const m = line && pattern.exec(line);
    inputs[name] = m ? (name === 'po' ? `${m[1]} ${m[2]}` : m[1]) : '';
  }
  const rows = lines
    .map((l) => ROW.exec(l))
    .filter((m) => m && m.slice(1).every((cell) => NUMBER.test(cell)))
    .map((m) => m.slice(1));
  return { inputs, result, rows };
}
