// csv.test.mjs - the page's reader of the class table's CSV (web/src/csv.js),
// on the forms the table takes: either separator, a byte-order mark,
// quotes holding the separator, a doubled quote or a line end, CR LF or LF.
import { it } from 'node:test';
import assert from 'node:assert/strict';
import { parseCsv } from '../src/csv.js';

const CASES = [
  ['commas, CR LF', 'a,b\r\n1,2\r\n', ',', [['a', 'b'], ['1', '2']]],
  ['semicolons after a byte-order mark', '\ufeffa;b\n1,5;2\n', ';', [['a', 'b'], ['1,5', '2']]],
  ['a quoted separator and a doubled quote', 'a,b\n"x, y","say ""hi"""\n', ',', [['a', 'b'], ['x, y', 'say "hi"']]],
  ['a line end inside quotes', 'a;b\r\n"two\r\nlines";3\r\n', ';', [['a', 'b'], ['two\r\nlines', '3']]],
  ['empty cells and no final line end', 'a,b,c\n,,\n1,,3', ',', [['a', 'b', 'c'], ['', '', ''], ['1', '', '3']]],
  ['a semicolon header whose quoted name holds a comma', '"x,y";b\n1;2\n', ';', [['x,y', 'b'], ['1', '2']]],
];

for (const [name, text, separator, rows] of CASES) {
  it(name, () => {
    assert.deepEqual(parseCsv(text), { separator, rows });
  });
}
