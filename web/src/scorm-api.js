// scorm-api.js - the LMS's run-time as the page talks to it: the API object
// found by the standards' discovery, and every call checked.
//
//   const found = findApi(window, '2004');      // { api, form } or null
//   const lms = new Lms(found.api, found.form, (refusal) => show(refusal));
//   lms.start();                                 // false: refused (told)
//   lms.get('learnerId');  lms.set('score', '50');  lms.commit();  lms.finish();
//
// The two forms name their elements and calls differently; Lms speaks of
// both by one name (ELEMENTS, CALLS).  A call the LMS refuses (an error
// code other than 0 after it, or a start, set, commit or finish that does
// not give "true") is handed to `onRefused` with the element,
// the value, the code and the LMS's own words for it, and the call gives
// false (a set, commit, finish) or '' (a get): nothing is lost unseen.
// Reading an element the LMS has no value for yet (suspend data on a first
// launch: 2004's code 403) is no refusal.

const NAMES = { 1.2: 'API', 2004: 'API_1484_11' };

// How far up the frames to look: the standards' own bound.
const MAX_LEVELS = 500;

// The API of `form` in `win` itself, or null; a frame of another origin
// cannot be looked into (reading it throws), and is passed over.
function apiIn(win, form) {
  try {
    const api = win[NAMES[form]];
    return api && typeof api === 'object' ? api : null;
  } catch {
    return null;
  }
}

function parentOf(win) {
  try {
    return win.parent && win.parent !== win ? win.parent : null;
  } catch {
    return null;
  }
}

// `win` and its parents, nearest first.
function searchUp(win, form) {
  for (let level = 0; win && level <= MAX_LEVELS; level++, win = parentOf(win)) {
    const api = apiIn(win, form);
    if (api) return api;
  }
  return null;
}

// The page's frames first, then the window that opened it (an LMS that
// launches in a new window) and its frames.
export function findApi(win, form) {
  let api = searchUp(win, form);
  if (!api) {
    let opener = null;
    try {
      opener = win.top?.opener ?? win.opener ?? null;
    } catch {
      opener = null;
    }
    if (opener) api = searchUp(opener, form);
  }
  return api ? { api, form } : null;
}

export const ELEMENTS = {
  1.2: {
    learnerId: 'cmi.core.student_id',
    learnerName: 'cmi.core.student_name',
    language: 'cmi.student_preference.language',
    suspendData: 'cmi.suspend_data',
    scoreRaw: 'cmi.core.score.raw',
    scoreMin: 'cmi.core.score.min',
    scoreMax: 'cmi.core.score.max',
    lessonStatus: 'cmi.core.lesson_status',
    exit: 'cmi.core.exit',
    sessionTime: 'cmi.core.session_time',
    interactionCount: 'cmi.interactions._count',
    interaction: 'cmi.interactions',
  },
  2004: {
    learnerId: 'cmi.learner_id',
    learnerName: 'cmi.learner_name',
    language: 'cmi.learner_preference.language',
    suspendData: 'cmi.suspend_data',
    scoreRaw: 'cmi.score.raw',
    scoreMin: 'cmi.score.min',
    scoreMax: 'cmi.score.max',
    scoreScaled: 'cmi.score.scaled',
    completionStatus: 'cmi.completion_status',
    successStatus: 'cmi.success_status',
    exit: 'cmi.exit',
    sessionTime: 'cmi.session_time',
    interactionCount: 'cmi.interactions._count',
    interaction: 'cmi.interactions',
  },
};

const CALLS = {
  1.2: { start: 'LMSInitialize', get: 'LMSGetValue', set: 'LMSSetValue', commit: 'LMSCommit', finish: 'LMSFinish', error: 'LMSGetLastError', text: 'LMSGetErrorString', diagnostic: 'LMSGetDiagnostic' },
  2004: { start: 'Initialize', get: 'GetValue', set: 'SetValue', commit: 'Commit', finish: 'Terminate', error: 'GetLastError', text: 'GetErrorString', diagnostic: 'GetDiagnostic' },
};

// 2004's "Data Model Element Value Not Initialized": nothing stored yet.
const NOT_SET = '403';

export class Lms {
  constructor(api, form, onRefused) {
    this.api = api;
    this.form = form;
    this.calls = CALLS[form];
    this.names = ELEMENTS[form];
    this.onRefused = onRefused;
    this.started = false;
    this.finished = false;
  }

  // An element by the page's name ('scoreRaw') or the standard's
  // ('cmi.interactions.0.id').
  element(name) {
    return this.names[name] ?? name;
  }

  // The LMS's last error after a call: '0' when it did it.
  lastError() {
    try {
      return String(this.api[this.calls.error]() ?? '0');
    } catch (e) {
      return `${e.message}`;
    }
  }

  refused(call, element, value, code) {
    let text = '';
    try {
      text = [this.api[this.calls.text](code), this.api[this.calls.diagnostic](code)].filter((t) => t && String(t).trim()).join(': ');
    } catch {
      text = '';
    }
    this.onRefused({ call: this.calls[call], element, value, code, text });
  }

  // One call, its result and the LMS's error checked.  A call but a get
  // is done only when it gives "true": an LMS that answers "false" and
  // names no error has still not taken it, and is told as refusing.
  call(kind, args, element, value) {
    let result;
    try {
      result = this.api[this.calls[kind]](...args);
    } catch (e) {
      this.onRefused({ call: this.calls[kind], element, value, code: 'exception', text: e.message });
      return null;
    }
    const code = this.lastError();
    if (code === '0' || code === '') {
      if (kind === 'get' || String(result) === 'true') return result;
      this.onRefused({ call: this.calls[kind], element, value, code: code || '0', text: String(result) });
      return null;
    }
    if (kind === 'get' && code === NOT_SET) return '';
    this.refused(kind, element, value, code);
    return null;
  }

  start() {
    this.started = this.call('start', [''], '', '') !== null;
    return this.started;
  }

  get(name) {
    const element = this.element(name);
    const r = this.call('get', [element], element, '');
    return r === null ? '' : String(r);
  }

  set(name, value) {
    const element = this.element(name);
    return this.call('set', [element, String(value)], element, String(value)) !== null;
  }

  commit() {
    return this.call('commit', [''], '', '') !== null;
  }

  // Once: the LMS takes no call after it.
  finish() {
    if (!this.started || this.finished) return false;
    this.finished = true;
    return this.call('finish', [''], '', '') !== null;
  }
}

// A span of time as each form writes it: 1.2's HHHH:MM:SS.SS, 2004's
// ISO 8601 duration PTnHnMnS (hundredths of a second in both).
export function timespan(ms, form) {
  const cs = Math.max(0, Math.round(ms / 10));
  const h = Math.floor(cs / 360000);
  const m = Math.floor((cs % 360000) / 6000);
  const s = ((cs % 6000) / 100).toFixed(2);
  if (form === '2004') return `PT${h}H${m}M${s}S`;
  const two = (n) => String(n).padStart(2, '0');
  return `${String(h).padStart(4, '0')}:${two(m)}:${s.padStart(5, '0')}`;
}

// A moment as 1.2's interaction time (HH:MM:SS) and 2004's timestamp
// (YYYY-MM-DDThh:mm:ss), local time as an LMS shows it.
export function moment(date, form) {
  const two = (n) => String(n).padStart(2, '0');
  const time = `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}`;
  if (form === '1.2') return time;
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}T${time}`;
}
