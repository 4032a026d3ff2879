// scorm-activity.js - the page as an LMS activity.  A page made into a
// SCORM package (scorm-package.js) carries the activity's choices; at start
// it finds the LMS's API (scorm-api.js), reads the learner, makes their
// variant with the kit (scorm-kit.js) and shows it with the task above the
// console, in the learner's language; an answer form takes the set's number
// of tries, each marked by the kit and sent to the LMS at once
// (scorm-record.js).  A page without the choices is the page as it was:
// startActivity() gives null and adds nothing.
//
//   const activity = startActivity(document);   // null: no activity
//   activity.ready(tableModule);                 // once tarvel-table.wasm is in
import { findApi, Lms, timespan } from './scorm-api.js';
import { ActivityKit, KitFailed } from './scorm-kit.js';
import { ANSWERS, interactionValues, marks, readState, responseNumber, startValues, toleranceRange, tryScore, tryValues } from './scorm-record.js';
import { activityChoices } from './scorm-package.js';
import { WORDS } from './words.js';
import TABLE from 'tarvel:words';

const NOTHING_RIGHT = { Pymax: 'wrong', ymax: 'wrong' };

// The page's entry `key` (or the kit's `Kit...` entry) in `lang`.
export function sayIn(lang, key, values = {}) {
  const entry = WORDS[key] ?? TABLE[key];
  if (!entry) throw new Error(`scorm-activity.js: no entry ${key}`);
  return entry[lang].replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
}

function readChoices(doc) {
  const block = doc.getElementById('tarvel-activity');
  if (!block) return null;
  try {
    return activityChoices(JSON.parse(block.textContent));
  } catch {
    return null;
  }
}

// The learner's language as the LMS names it (ru, ru-RU, en-GB...), if
// the page speaks it; else the package's.
function languageOf(preference, fallback) {
  const code = String(preference ?? '').trim().toLowerCase().slice(0, 2);
  return code === 'ru' || code === 'en' ? code : fallback;
}

const PANEL = `
<h2 id="activity-title"></h2>
<p id="activity-note" class="activity-note"></p>
<form id="activity-learner-form" autocomplete="off" hidden>
  <div class="field"><label for="activity-learner-id"></label><input id="activity-learner-id" type="text" spellcheck="false"></div>
  <div class="buttons"><button id="activity-show" type="submit"></button></div>
</form>
<p id="activity-learner"></p>
<p id="activity-status" role="status" aria-live="polite"></p>
<div id="activity-task" hidden>
  <p id="activity-inputs" class="activity-inputs"></p>
  <p id="activity-ask"></p>
  <p id="activity-console" class="activity-note"></p>
</div>
<form id="activity-form" autocomplete="off" hidden>
  <div class="field"><label for="activity-Pymax"></label><input id="activity-Pymax" type="text" inputmode="decimal" maxlength="40" spellcheck="false"></div>
  <div class="field"><label for="activity-ymax"></label><input id="activity-ymax" type="text" inputmode="decimal" maxlength="40" spellcheck="false"></div>
  <div class="buttons"><button id="activity-submit" type="submit"></button></div>
</form>
<p id="activity-result" role="status" aria-live="polite"></p>
<ol id="activity-tries"></ol>
<ul id="activity-refusals" role="alert"></ul>`;

function buildPanel(doc) {
  const section = doc.createElement('section');
  section.id = 'activity-panel';
  section.setAttribute('aria-labelledby', 'activity-title');
  section.innerHTML = PANEL;
  const main = doc.querySelector('main');
  main.insertBefore(section, main.firstChild);
  const el = (id) => doc.getElementById(`activity-${id}`);
  return Object.fromEntries(
    ['title', 'note', 'learner-form', 'learner-id', 'show', 'learner', 'status', 'task', 'inputs', 'ask', 'console', 'form', 'Pymax', 'ymax', 'submit', 'result', 'tries', 'refusals'].map((n) => [n, el(n)]),
  );
}

class Activity {
  constructor(doc, choices) {
    this.doc = doc;
    this.choices = choices;
    this.el = buildPanel(doc);
    this.lang = choices.lang;
    this.started = Date.now();
    this.state = readState('');
    this.variant = null;
    this.kit = null;
    this.lms = null;
    this.learner = null;
    this.recorded = 0; // interactions the LMS holds from earlier sessions
    this.shownAt = Date.now();
  }

  say(key, values) {
    return sayIn(this.lang, key, values);
  }

  // The LMS's API, started and read; without one the page marks answers
  // for nobody and says so.
  connect(win) {
    const found = findApi(win, this.choices.form);
    if (!found) return false;
    this.lms = new Lms(found.api, found.form, (r) => this.refused(r));
    if (!this.lms.start()) {
      this.lms = null;
      this.el.note.textContent = this.say('actStartRefused');
      return true;
    }
    this.lang = languageOf(this.lms.get('language'), this.lang);
    this.learner = { id: this.lms.get('learnerId'), name: this.lms.get('learnerName') };
    this.state = readState(this.lms.get('suspendData'));
    this.recorded = Number(this.lms.get('interactionCount')) || 0;
    if (this.state.tries.length === 0 && this.recorded === 0) this.sendAll(startValues(this.lms.form));
    this.lms.commit();
    win.addEventListener('pagehide', () => this.leave());
    return true;
  }

  label() {
    const { el } = this;
    el.title.textContent = this.say('actTitle');
    el.Pymax.labels[0].textContent = this.say('actPymax');
    el.ymax.labels[0].textContent = this.say('actYmax');
    el['learner-id'].labels[0].textContent = this.say('actLearnerId');
    el.show.textContent = this.say('actShow');
  }

  // Without an LMS: a learner's id typed in shows that learner's variant,
  // and tries are marked on the page alone.
  offline() {
    this.el.note.textContent = this.say('actNoLms');
    this.el['learner-form'].hidden = false;
    this.el['learner-form'].addEventListener('submit', (e) => {
      e.preventDefault();
      const id = this.el['learner-id'].value.trim();
      if (!id) return;
      this.learner = { id, name: id };
      this.state = readState('');
      this.el.tries.replaceChildren();
      this.el.result.textContent = '';
      // Before the kit's module is in, ready() shows it.
      if (this.kit) this.show();
    });
  }

  // A refused call, told on the page in the learner's words.
  refused({ call, element, value, code, text }) {
    const what = element ? (value ? `${element} = «${value}»` : element) : call;
    const li = this.doc.createElement('li');
    li.textContent = this.say('actRefused', { what, call, code, text: text ? ` (${text})` : '' });
    this.el.refusals.append(li);
    this.clean = false;
  }

  sendAll(values) {
    let ok = true;
    for (const [name, value] of values) ok = this.lms.set(name, value) && ok;
    return ok;
  }

  leave() {
    if (!this.lms || this.lms.finished) return;
    this.lms.set('sessionTime', timespan(Date.now() - this.started, this.lms.form));
    this.lms.commit();
    this.lms.finish();
  }

  ready(module) {
    this.kit = new ActivityKit(module);
    if (this.learner) this.show();
  }

  async show() {
    const { el } = this;
    el.status.textContent = this.say('actLoading');
    el.learner.textContent = this.say('actLearner', { name: this.learner.name || this.learner.id });
    // The kit draws a variant from the id: an LMS that gives none (or
    // refused to) leaves nothing to draw from, and the kit's own refusal
    // would speak of its file.
    if (!this.learner.id.trim()) {
      el.status.textContent = this.say('actNoLearnerId');
      return;
    }
    try {
      this.variant = await this.kit.variant(this.choices.seed, this.learner);
      await this.resume();
    } catch (e) {
      el.status.textContent = this.say('actKitFailed', { why: e.message });
      return;
    }
    el.status.textContent = '';
    this.showTask();
    this.state.tries.forEach((t, i) => this.showTry(t, i + 1));
    this.showMarks();
    this.shownAt = Date.now();
  }

  // The tries kept in the suspend data, marked again by the kit from their
  // answers: the suspend data is the learner's to edit through the LMS's
  // API, so a verdict kept there is never taken on trust.  The LMS's
  // interactions (two a try, each try appended) also count tries: suspend
  // data emptied or broken gives no fresh ones.  A try whose answers were
  // not kept has nothing right.
  async resume() {
    const kept = this.state.tries.slice(0, this.choices.tries);
    const tries = [];
    for (const t of kept) tries.push({ answers: t.answers, verdicts: await this.remarked(t.answers) });
    const counted = Math.min(this.choices.tries, Math.ceil(this.recorded / 2));
    while (tries.length < counted) tries.push({ answers: { Pymax: '', ymax: '' }, verdicts: NOTHING_RIGHT });
    this.state = { ...this.state, tries };
    if (this.lms && !this.lms.finished && marks(this.state, this.choices.tries).done) {
      this.lms.set('exit', this.lms.form === '1.2' ? '' : 'normal');
      this.lms.commit();
    }
  }

  // A kept try's verdicts; answers the kit cannot mark (edited into
  // something no form of the page sends) have nothing right.
  async remarked(answers) {
    try {
      const marked = await this.kit.mark(this.variant, answers, this.lang);
      return Object.fromEntries(ANSWERS.map((k) => [k, marked[k].verdict === 'right' ? 'right' : 'wrong']));
    } catch (e) {
      if (e instanceof KitFailed) return NOTHING_RIGHT;
      throw e;
    }
  }

  showTask() {
    const { el, variant } = this;
    const r = variant.row;
    const flag = this.say(r.prpos === '1' ? 'KitFlagOperational' : 'KitFlagMaximum');
    const name = this.learner.name || this.learner.id;
    el.inputs.textContent = sayIn(this.lang, 'KitQuestionInputs', {}).replace(/\{([0-9])\}/g, (_, k) => [name, r.gs, r.skr, r.prpos, flag, r.po][Number(k)]);
    el.ask.textContent = `${this.say('KitAskPymax')} ${this.say('KitAskYmax')}`;
    el.console.textContent = this.say('actConsole');
    el.task.hidden = false;
    el.form.onsubmit = (e) => {
      e.preventDefault();
      this.answer();
    };
  }

  showTry(t, number) {
    const li = this.doc.createElement('li');
    const verdict = (k) => this.say(t.verdicts[k] === 'right' ? 'actRight' : 'actWrong');
    li.textContent = this.say('actTry', { number, Pymax: t.answers.Pymax || '—', ymax: t.answers.ymax || '—', PymaxVerdict: verdict('Pymax'), ymaxVerdict: verdict('ymax'), score: tryScore(t) });
    li.dataset.verdicts = ANSWERS.map((k) => t.verdicts[k]).join(' ');
    this.el.tries.append(li);
  }

  // The form while tries are left, and what the marks are so far.
  showMarks() {
    const m = marks(this.state, this.choices.tries);
    const { el } = this;
    el.form.hidden = m.done;
    el.submit.textContent = this.say('actSubmit', { number: this.state.tries.length + 1, tries: this.choices.tries });
    if (m.score === null) el.result.textContent = '';
    else if (m.passed) el.result.textContent = this.say('actPassed', { score: m.score });
    else if (m.done) el.result.textContent = this.say('actFailed', { score: m.score });
    else el.result.textContent = this.say('actLeft', { score: m.score, left: m.left });
    this.doc.body.dataset.activity = m.done ? 'done' : 'open';
  }

  // The answers as typed; empty ones are asked for, not marked.
  typed() {
    const answers = Object.fromEntries(ANSWERS.map((k) => [k, this.el[k].value.trim()]));
    const empty = ANSWERS.find((k) => answers[k] === '');
    if (empty) {
      this.el.result.textContent = this.say('actEmpty', { name: empty });
      return null;
    }
    return answers;
  }

  async answer() {
    const answers = this.typed();
    if (!answers || this.busy || marks(this.state, this.choices.tries).done) return;
    this.busy = true;
    this.el.submit.disabled = true;
    this.el.result.textContent = this.say('actChecking');
    try {
      await this.mark(answers);
    } catch (e) {
      this.el.result.textContent = this.say('actMarkFailed', { why: e.message });
    } finally {
      this.busy = false;
      this.el.submit.disabled = false;
    }
  }

  async mark(answers) {
    const marked = await this.kit.mark(this.variant, answers, this.lang);
    const unreadable = ANSWERS.find((k) => marked[k].verdict !== 'right' && marked[k].verdict !== 'wrong');
    if (unreadable) {
      this.el.result.textContent = this.say('actUnreadable', { name: unreadable, answer: answers[unreadable], reason: marked[unreadable].reason });
      return;
    }
    const t = { answers, verdicts: Object.fromEntries(ANSWERS.map((k) => [k, marked[k].verdict])) };
    this.state.tries.push(t);
    this.showTry(t, this.state.tries.length);
    this.showMarks();
    if (this.lms) this.record(t, marked);
    this.shownAt = Date.now();
  }

  // The try to the LMS, committed at once.
  record(t, marked) {
    const { form } = this.lms;
    const m = marks(this.state, this.choices.tries);
    this.clean = true;
    let n = Number(this.lms.get('interactionCount')) || 0;
    const at = new Date();
    for (const name of ANSWERS) {
      const { key } = marked[name];
      const one = { number: this.state.tries.length, name, response: responseNumber(t.answers[name]), key, range: toleranceRange(key), right: t.verdicts[name] === 'right', latencyMs: at - this.shownAt, at };
      this.sendAll(interactionValues(form, n++, one));
    }
    this.sendAll(tryValues(form, m, this.state));
    this.lms.set('sessionTime', timespan(Date.now() - this.started, form));
    this.lms.commit();
    const note = this.doc.createElement('span');
    note.textContent = ` ${this.say(this.clean ? 'actSent' : 'actNotSent')}`;
    this.el.result.append(note);
  }
}

// The activity of a page made into a package, or null for the page as it
// was.  Its panel is there at once; the variant once the kit's module is
// in (ready()).
export function startActivity(doc = document, win = window) {
  const choices = readChoices(doc);
  if (!choices) return null;
  const activity = new Activity(doc, choices);
  const withLms = activity.connect(win);
  activity.label();
  if (!withLms) activity.offline();
  else if (activity.learner) activity.el.status.textContent = activity.say('actLoading');
  doc.body.dataset.activity = 'loading';
  window.tarvelActivity = activity;
  return activity;
}
