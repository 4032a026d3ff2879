// csv.js - the class table's CSV as rows of cells (RFC 4180): fields
// separated by ',' or ';' (whichever the header uses first outside
// quotes), a field in double quotes may hold the separator, a line end or
// a doubled quote; CR LF or LF ends a record; a UTF-8 byte-order mark
// before the header is dropped.  Lenient where the RFC is strict (a quote
// inside an unquoted field is kept as it is), as a reader of the
// program's own output need not be a validator.
//
//   parseCsv('\ufeffa;b\r\n1;"x;y"\r\n') -> { separator: ';', rows: [['a','b'], ['1','x;y']] }
//   parseCsv('1,5;2', ';')                  -> { separator: ';', rows: [['1,5', '2']] }

function separatorOf(text) {
  let quoted = false;
  for (const ch of text) {
    if (ch === '"') quoted = !quoted;
    else if (!quoted && (ch === ',' || ch === ';')) return ch;
    else if (!quoted && (ch === '\n' || ch === '\r')) break;
  }
  return ',';
}

// One quoted field from text[at] (the opening quote): [value, next index].
function quotedField(text, at) {
  let value = '';
  let i = at + 1;
  for (;;) {
    const close = text.indexOf('"', i);
    if (close < 0) return [value + text.slice(i), text.length];
    value += text.slice(i, close);
    if (text[close + 1] !== '"') return [value, close + 1];
    value += '"';
    i = close + 2;
  }
}

export function parseCsv(input, given = null) {
  const text = input.startsWith('\ufeff') ? input.slice(1) : input;
  const separator = given ?? separatorOf(text);
  const rows = [];
  let row = [];
  let field = '';
  let i = 0;
  while (i < text.length) {
    const ch = text[i];
    if (ch === '"' && field === '') {
      [field, i] = quotedField(text, i);
    } else if (ch === separator) {
      row.push(field);
      field = '';
      i++;
    } else if (ch === '\r' || ch === '\n') {
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
      i += ch === '\r' && text[i + 1] === '\n' ? 2 : 1;
    } else {
      field += ch;
      i++;
    }
  }
  if (field !== '' || row.length > 0) rows.push([...row, field]);
  return { separator, rows };
}
