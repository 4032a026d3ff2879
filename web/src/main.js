// main.js - the page: the console program in the terminal, a summary of
// its run and its report after it, the energy diagram with its form, the
// study and the class table with the course kit (each in a worker of its own),
// and the picture across the whole window.
//
// The console's module comes first, so that its prompt is on screen as
// early as it can be; the others are fetched and compiled after it.
import { DiagramView } from './diagram.js';
import { formTexts, setForm, wireForm } from './form.js';
import { startKit } from './kit.js';
import { isSite, loadModule, modelText, offer } from './loader.js';
import { decode } from './cp866.js';
import { runStatus, showReport, showSummary } from './run-panel.js';
import { startActivity } from './scorm-activity.js';
import { startPackagePanel } from './scorm-panel.js';
import { StudyPanel } from './study.js';
import { TablePanel } from './table.js';
import { ConsoleView } from './terminal.js';
import { Viewer } from './viewer.js';
import { outcomeWords, say } from './words.js';

const $ = (id) => document.getElementById(id);
const elements = (prefix, names) => Object.fromEntries(names.map((n) => [n, $(`${prefix}-${n}`)]));

const times = { firstPrompt: null };
window.tarvelTimes = times;

// The outcome of a console run as the class table names it.  Status 0 is
// a run that ended, a balance or the no-overshoot course alike (the
// console tells them apart by no status): the variant's own verdict comes
// with the diagram of the same inputs, which refineOutcome shows.
function outcomeToken(r) {
  if (r.outcome === 'trap') return null;
  if (r.status === 0) return 'pending';
  return r.status === 1 ? 'endless' : `stop ${r.status}`;
}

function finishRun(r, view, page) {
  $('run-status').textContent = runStatus(r, view.session.texts);
  const token = outcomeToken(r);
  const outcome = token ? outcomeWords(token) : say('moduleFault', { message: r.error?.message ?? r.error });
  showSummary($('run-summary'), view.sessionText(), outcome);
  offer($('download-session'), new TextEncoder().encode(view.sessionText()), 'text/plain;charset=utf-8');
  const report = r.outcome === 'trap' ? null : r.report ?? new Uint8Array(0);
  $('download-report').hidden = report === null;
  $('report-panel').hidden = report === null;
  if (report !== null) {
    offer($('download-report'), report, 'application/octet-stream');
    const text = decode(report);
    $('report').textContent = report.length > 0 ? text : say('reportEmpty');
    showReport($('report-view'), text);
  }
  $('run-actions').hidden = false;
  const texts = view.session.inputTexts();
  page.lastRun = { texts: texts.join('\n'), token, screen: view.sessionText() };
  if (texts.length === 4) {
    setForm(texts);
    page.diagram?.request(texts);
  }
}

// The diagram's figures name the course of a run that ended: converged (a
// balance), or without an overshoot (no balance).
function refineOutcome(page, texts, json) {
  const run = page.lastRun;
  if (!run || run.token !== 'pending' || run.texts !== texts.join('\n')) return;
  const course = /"course":\s*"([a-z-]+)"/.exec(new TextDecoder().decode(json))?.[1];
  if (course) showSummary($('run-summary'), run.screen, outcomeWords(course));
}

function resetRunPanel(page) {
  page.lastRun = null;
  $('run-actions').hidden = true;
  $('report-panel').hidden = true;
  $('run-summary').hidden = true;
  $('run-status').textContent = '';
}

// The page's state for its tests and its bench: body[data-state] (running,
// waiting, finished, trap), body[data-lines] (lines typed), and the times.
function consoleView(page) {
  let settled;
  // The console's first answer: its prompt, or an end before one.
  page.firstAnswer = new Promise((resolve) => (settled = resolve));
  const view = new ConsoleView($('terminal'), {
    onState(state, lines) {
      document.body.dataset.state = state;
      document.body.dataset.lines = String(lines);
      if (state === 'waiting' && times.firstPrompt === null) times.firstPrompt = performance.now();
      if (state !== 'running') settled();
    },
    onFinished: (r, v) => finishRun(r, v, page),
  }, { answer: { ...elements('answer', ['form', 'input', 'send', 'toggle']), again: $('run-again') }, loading: $('console-loading') });
  times.steps = view.times.steps;
  window.tarvelView = view;
  view.focus();
  return view;
}

// «Заново» ends the run wherever it is (a paste still being typed in
// among it) and starts a fresh one.
function startConsole(view, module, page) {
  $('run-again').disabled = false;
  $('run-again').addEventListener('click', () => {
    resetRunPanel(page);
    view.start(module);
    view.focus();
  });
  return view.start(module);
}

// Each picture opens across the window from a click on it, Enter on it,
// or its «Во весь экран» button.
function wirePictures(viewer) {
  for (const name of ['diagram', 'study']) {
    const img = $(name);
    const open = (e) => viewer.open(img.src, img.alt, e.currentTarget);
    $(`${name}-open`).addEventListener('click', open);
    $(`${name}-full`).addEventListener('click', open);
  }
}

async function startDiagram(page, module) {
  const diagram = new DiagramView(
    module,
    elements('diagram', ['status', 'message', 'full', 'actions']),
    (texts, json) => refineOutcome(page, texts, json),
  );
  Object.assign(diagram.el, { img: $('diagram'), svgLink: $('download-svg'), jsonLink: $('download-json') });
  page.diagram = diagram;
  times.redraws = diagram.times.redraws;
  window.tarvelDiagram = diagram;
  wireForm(diagram);
  // The form holds the defaults, or the inputs of a run that ended meanwhile.
  diagram.request(formTexts());
}

function startStudy(module) {
  const el = elements('study', ['form', 'name', 'from', 'to', 'count', 'stop', 'status', 'message', 'placeholder', 'full', 'actions']);
  Object.assign(el, { img: $('study'), svgLink: $('download-study-svg'), jsonLink: $('download-study-json') });
  const study = new StudyPanel(module, el, formTexts);
  window.tarvelStudy = study;
  // A first study at once, of the form's defaults, so the panel is never empty.
  study.draw();
}

function startTable(module) {
  const el = elements('table', ['form', 'input', 'file', 'close', 'rows', 'bom', 'stop', 'status', 'actions', 'raw', 'output', 'view', 'note']);
  el.link = $('download-table');
  window.tarvelTable = new TablePanel(module, el);
  window.tarvelKit = startKit(module);
}

// The model's fold is filled the first time it opens, in the one file
// (the site's page carries the text itself).
function wireModel() {
  const fold = $('model');
  const text = fold.querySelector('.model-text');
  fold.addEventListener('toggle', async () => {
    if (!fold.open || text.childElementCount > 0) return;
    const html = await modelText();
    if (html !== null) text.innerHTML = html;
  });
}

// The served site keeps its files for a visit without a network; the one
// file has everything inside already and registers nothing.
// A frame that may keep nothing (a sandboxed one) refuses even the look.
function keepOffline() {
  try {
    if (isSite() && 'serviceWorker' in navigator && location.protocol.startsWith('http')) {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  } catch {
    // no storage here: the page works on without
  }
}

// A part that could not be loaded says so in its own panel.
async function start(loading, run, statusId, failedKey) {
  try {
    run(await loading);
  } catch (e) {
    $(statusId).textContent = say(failedKey, { message: e.message });
  }
}

async function main() {
  wireModel();
  // A page made into an LMS package: the learner's variant above the console.
  const activity = startActivity();
  const consoleModule = loadModule('tarvel.wasm');
  const page = { diagram: null, lastRun: null, firstAnswer: null };
  const view = consoleView(page);
  let module;
  try {
    module = await consoleModule;
    view.starting();
  } catch (e) {
    view.loaded(true);
    $('run-status').textContent = say('runLoadFailed', { message: e.message });
    document.body.dataset.state = 'error';
    return;
  }
  await startConsole(view, module, page);
  document.body.dataset.ready = '';
  wirePictures(
    new Viewer({
      ...elements('viewer', ['stage', 'img', 'reset', 'close']),
      dialog: $('viewer'),
      zoomIn: $('viewer-zoom-in'),
      zoomOut: $('viewer-zoom-out'),
    }),
  );
  // The other modules only once the console has answered: their inflating
  // or download would otherwise come before the first prompt.
  await page.firstAnswer;
  const diagramModule = loadModule('tarvel-diagram.wasm');
  const tableModule = loadModule('tarvel-table.wasm');
  await start(diagramModule, (m) => startDiagram(page, m), 'diagram-status', 'diagramLoadFailed');
  await start(diagramModule, startStudy, 'study-status', 'studyLoadFailed');
  await start(tableModule, startTable, 'table-status', 'tableLoadFailed');
  startPackagePanel($('table-panel'), () => $('kit-seed').value.trim());
  if (activity) tableModule.then((m) => activity.ready(m), () => {});
  // In an LMS the service worker would cache the LMS's paths: none there.
  else keepOffline();
}

main();
