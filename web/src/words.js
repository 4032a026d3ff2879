// words.js - every message the page shows, from the program's one table of
// words (words/table.inc, which the build gives as 'tarvel:words'): the
// page's own entries, PageXxx there and xxx here, their {name} places
// filled by say(); and the commands' entries, such as the verdicts of a
// variant, their {0}, {1} places filled by word().  The page speaks
// Russian.  The program's own words (its screen, its report, the reasons
// and messages of the companion commands, which run with --lang ru) are
// its bytes and stay as it writes them.
//
//   say('stopOf', { number: 200, words: say('stop200') })
//     === 'остановка 200: деление на ноль'
//   word('VerdictStop', [205, word('FaultOverflow')]) === 'остановка 205: переполнение'
import TABLE from 'tarvel:words';

// The page's own entries by their short name.
export const WORDS = Object.fromEntries(
  Object.entries(TABLE)
    .filter(([id]) => id.startsWith('Page'))
    .map(([id, entry]) => [id[4].toLowerCase() + id.slice(5), entry]),
);

// The Russian text of the page's entry `key`, its {names} filled from `values`.
export function say(key, values = {}) {
  const entry = WORDS[key];
  if (!entry) throw new Error(`words.js: no entry ${key}`);
  return entry.ru.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
}

// The Russian text of the table's entry `id`, its {0}, {1}, ... filled
// from `args` in order, as the commands fill it.
export function word(id, args = []) {
  const entry = TABLE[id];
  if (!entry) throw new Error(`words.js: no entry ${id}`);
  return entry.ru.replace(/\{([0-9])\}/g, (whole, k) => (Number(k) < args.length ? String(args[Number(k)]) : whole));
}

// What stopped a run of the console program: its number and its words.
export function stopWords(number) {
  const key = `stop${number}`;
  return say('stopOf', { number, words: say(WORDS[key] ? key : 'stopOther') });
}

const FAULTS = { 200: 'FaultDivisionByZero', 205: 'FaultOverflow', 207: 'FaultInvalidOperation' };

// The verdict on a variant, from the class table's status token
// (converged, no-overshoot, endless, stop NNN, refused): the commands' own
// words for it.
export function outcomeWords(token) {
  const stop = /^stop (\d+)$/.exec(token);
  if (stop) {
    // The arithmetic faults in the commands' words; the console's other
    // stops (a typed text, a flag, a write) in the page's.
    const fault = FAULTS[stop[1]];
    return fault ? word('VerdictStop', [stop[1], word(fault)]) : stopWords(Number(stop[1]));
  }
  const id = { converged: 'VerdictBalance', 'no-overshoot': 'VerdictNoOvershoot', endless: 'VerdictEndless' }[token];
  if (id) return word(id);
  if (token === 'pending') return say('outcomePending');
  return token === 'refused' ? say('outcomeRefused') : say('outcomeUnknown', { token });
}
