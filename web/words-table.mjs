// words-table.mjs - the program's one table of words (words/table.inc), as
// the page's build reads it: each line "TARVEL_WORD(Id, "English",
// "Russian")", each text one string literal whose only escapes (\n, \",
// \\) read alike in JSON (tests/words/words_table_posix_test.cpp holds the table to
// that form).
//
//   readWordsTable(root) -> { InputGS: { en: 'the weight GS', ru: 'вес GS' }, ... }
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const ENTRY = /^TARVEL_WORD\((\w+), ("(?:[^"\\]|\\[n"\\])*"), ("(?:[^"\\]|\\[n"\\])*")\)$/;

export function readWordsTable(root) {
  const table = {};
  for (const line of readFileSync(join(root, 'words', 'table.inc'), 'utf8').split('\n')) {
    if (!line.startsWith('TARVEL_WORD')) continue;
    const m = ENTRY.exec(line);
    if (!m) throw new Error(`words/table.inc: an entry not of the table's form: ${line.slice(0, 80)}`);
    table[m[1]] = { en: JSON.parse(m[2]), ru: JSON.parse(m[3]) };
  }
  return table;
}

// The entries the page says: its own (PageXxx), and the commands' verdicts,
// faults and units that it tells outcomes and figures with, and the kit's
// task as the sheets set it (the LMS activity sets the same); the rest (the
// commands' help and messages) would only weigh on the page.
const PAGE_SAYS = /^(Page|Verdict|Fault|Unit|KitQuestionInputs|KitAsk|KitFlag)/;

// An esbuild plugin that gives `import TABLE from 'tarvel:words'` the
// table, so that the page's words and the commands' are the same entries.
export function wordsPlugin(root) {
  return {
    name: 'tarvel-words',
    setup(b) {
      b.onResolve({ filter: /^tarvel:words$/ }, () => ({ path: 'words', namespace: 'tarvel-words' }));
      b.onLoad({ filter: /.*/, namespace: 'tarvel-words' }, () => ({
        contents: JSON.stringify(Object.fromEntries(Object.entries(readWordsTable(root)).filter(([id]) => PAGE_SAYS.test(id)))),
        loader: 'json',
      }));
    },
  };
}
