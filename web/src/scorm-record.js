// scorm-record.js - what the LMS gets of a learner's tries, in either form:
// the state kept between launches, the score and status, one interaction
// per answer.  Pure: it builds the values, the activity (scorm-activity.js)
// sends them through Lms and tells a refusal.
//
//   const state = readState(lms.get('suspendData'));   // { tries: [] } when none
//   marks(state, 3) -> { score: 50, passed: false, done: false, left: 2 }
//   tryValues('2004', marks(...), state) -> [['scoreRaw', '50'], ...]
//
// A try's score is 50 for each right answer.  The gradebook keeps the best
// try (a later worse one never lowers it): the learner passes with both
// answers right in one try, and has no more tries after it.
import { timespan, moment } from './scorm-api.js';

export const ANSWERS = ['Pymax', 'ymax'];
const STATE_VERSION = 1;

// The suspend data: the tries so far, each { answers: {Pymax, ymax} as
// typed, verdicts: {Pymax, ymax} right/wrong }.  Anything else (an LMS
// that kept something of its own) is a fresh start.
export function readState(text) {
  try {
    const state = JSON.parse(text);
    if (state?.v === STATE_VERSION && Array.isArray(state.tries)) return { v: STATE_VERSION, tries: state.tries.filter(validTry) };
  } catch {
    // not this page's
  }
  return { v: STATE_VERSION, tries: [] };
}

const validTry = (t) => t && ANSWERS.every((k) => typeof t.answers?.[k] === 'string' && ['right', 'wrong'].includes(t.verdicts?.[k]));

export const writeState = (state) => JSON.stringify(state);

export const tryScore = (t) => 50 * ANSWERS.filter((k) => t.verdicts[k] === 'right').length;

export function marks(state, tries) {
  const score = state.tries.length ? Math.max(...state.tries.map(tryScore)) : null;
  const passed = score === 100;
  const done = passed || state.tries.length >= tries;
  return { score, passed, done, left: Math.max(0, tries - state.tries.length) };
}

// Before the first try: under way, nothing to grade yet.
export function startValues(form) {
  if (form === '1.2') return [['lessonStatus', 'incomplete'], ['exit', 'suspend']];
  return [['completionStatus', 'incomplete'], ['successStatus', 'unknown'], ['exit', 'suspend']];
}

// After a try: the score, the status and how the learner leaves, with the
// state to come back to.
export function tryValues(form, m, state) {
  const score = [['scoreMin', '0'], ['scoreMax', '100'], ['scoreRaw', String(m.score)]];
  const status = m.passed ? 'passed' : 'failed';
  const kept = [['suspendData', writeState(state)]];
  if (form === '1.2') return [...score, ['lessonStatus', status], ['exit', m.done ? '' : 'suspend'], ...kept];
  return [
    ...score,
    ['scoreScaled', String(m.score / 100)],
    ['successStatus', status],
    ['completionStatus', m.done ? 'completed' : 'incomplete'],
    ['exit', m.done ? 'normal' : 'suspend'],
    ...kept,
  ];
}

// One answer of try `number` as interaction `n`: its id, numeric type,
// the learner's response (the number the kit read), the correct response
// (1.2: the key; 2004: the key's range, its tolerance both ways, the
// bounds within), the result and the latency.
export function interactionValues(form, n, { number, name, response, key, range, right, latencyMs, at }) {
  const base = `cmi.interactions.${n}`;
  const values = [
    [`${base}.id`, `try${number}_${name}`],
    [`${base}.type`, 'numeric'],
  ];
  // A response the kit read but no plain number could be made of is left
  // out rather than refused.
  const given = (v) => v.filter(([, value]) => value !== null);
  if (form === '1.2') {
    return given([
      ...values,
      [`${base}.student_response`, response],
      [`${base}.correct_responses.0.pattern`, key],
      [`${base}.result`, right ? 'correct' : 'wrong'],
      [`${base}.latency`, timespan(latencyMs, form)],
      [`${base}.time`, moment(at, form)],
    ]);
  }
  return given([
    ...values,
    [`${base}.timestamp`, moment(at, form)],
    [`${base}.learner_response`, response],
    [`${base}.correct_responses.0.pattern`, `${range[0]}[:]${range[1]}`],
    [`${base}.result`, right ? 'correct' : 'incorrect'],
    [`${base}.latency`, timespan(latencyMs, form)],
  ]);
}

// A decimal text ± half a unit of its last digit, exactly (scaled
// integers, no binary fraction on the way): ('821') -> ['820.5', '821.5'],
// ('0.493') -> ['0.4925', '0.4935'].
export function toleranceRange(key) {
  const m = /^(-?)(\d+)(?:\.(\d+))?$/.exec(key);
  if (!m) return [key, key];
  const decimals = (m[3] ?? '').length + 1;
  const units = BigInt(`${m[1]}${m[2]}${m[3] ?? ''}0`);
  const text = (v) => {
    const neg = v < 0n;
    const digits = (neg ? -v : v).toString().padStart(decimals + 1, '0');
    const whole = digits.slice(0, -decimals);
    const frac = digits.slice(-decimals).replace(/0+$/, '');
    return `${neg ? '-' : ''}${whole}${frac ? `.${frac}` : ''}`;
  };
  return [text(units - 5n), text(units + 5n)];
}

// The number of an answer the kit has read (marked right or wrong), in the
// plain decimal form an LMS takes as a numeric response: the blanks of
// its groups, a leading apostrophe or plus and the unit after it left
// out, a decimal comma made a point, an exponent carried out on the digits
// exactly.  The verdict is the kit's; this only writes the learner's
// number for the LMS's record.  Null for a text not of those forms.
//   responseNumber('1 234,5 кг') -> '1234.5'    responseNumber('8,89E+02') -> '889'
export function responseNumber(text) {
  const t = text.trim().replace(/^'/, '').replace(/\s*(кг|kg|м|m)$/i, '').replace(/[\s\u00a0\u202f]/g, '').replace(/^\+/, '').replace(',', '.');
  const m = /^(-?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d{1,2}))?$/.exec(t);
  if (!m || `${m[2]}${m[3] ?? ''}` === '') return null;
  let digits = `${m[2]}${m[3] ?? ''}`;
  let point = m[2].length + Number(m[4] ?? 0);
  if (point <= 0) {
    digits = '0'.repeat(1 - point) + digits;
    point = 1;
  }
  digits = digits.padEnd(point, '0');
  const whole = digits.slice(0, point).replace(/^0+(?=\d)/, '');
  const frac = digits.slice(point).replace(/0+$/, '');
  return `${m[1]}${whole}${frac ? `.${frac}` : ''}`;
}
