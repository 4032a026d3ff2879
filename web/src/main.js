// main.js - the page: the console program in the terminal, its report and
// session after the run, and the energy diagram with its form.
//
// The three modules come from the page itself when it is the one
// self-contained file (base64 in a data block), otherwise from beside it
// on the same host.  Nothing is fetched from anywhere else.
import { ConsoleView } from './terminal.js';
import { DiagramView } from './diagram.js';
import { StudyPanel } from './study.js';
import { TablePanel } from './table.js';
import { decode } from './cp866.js';

const $ = (id) => document.getElementById(id);

const times = { firstPrompt: null };
window.tarvelTimes = times;

function fromBase64(text) {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

// The single file's data block, read once for all three modules.
let inlineModules;

async function loadModule(name) {
  const inline = $('tarvel-modules');
  if (inline) {
    inlineModules ??= JSON.parse(inline.textContent);
    return WebAssembly.compile(fromBase64(inlineModules[name]));
  }
  const response = await fetch(name);
  if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
  return WebAssembly.compile(await response.arrayBuffer());
}

// A download link for `bytes`, replacing the one it had.
function offer(link, bytes, type) {
  if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
}

function statusText(r) {
  if (r.outcome === 'trap') {
    return `Сбой модуля WebAssembly: ${r.error?.message ?? r.error}. Запустите программу снова.`;
  }
  if (r.status === 0) return 'Программа завершилась, код завершения 0. Отчёт записан в tarvel.out.';
  if (r.status === 1) return 'Программа завершилась, код завершения 1: баланс работ не найден.';
  return `Программа остановлена, код завершения ${r.status}.`;
}

// ---------------------------------------------------------------------------
// The diagram's form: a slider and a text field for each real input, the
// landing-case flag as a choice.  The text fields hold what is drawn, so a
// value typed at the console (1e3, +.5) is drawn as typed.
// ---------------------------------------------------------------------------

const REALS = ['gs', 'skr', 'po'];

function formTexts() {
  return [$('gs-text').value, $('skr-text').value, $('prpos').value, $('po-text').value];
}

function setFlag(text) {
  const select = $('prpos');
  select.querySelectorAll('option[data-typed]').forEach((o) => o.remove());
  if (![...select.options].some((o) => o.value === text)) {
    const typed = new Option(`${text}: как введено`, text);
    typed.dataset.typed = '';
    select.add(typed);
  }
  select.value = text;
}

function setForm(texts) {
  REALS.forEach((name, i) => {
    const text = texts[i === 2 ? 3 : i];
    $(`${name}-text`).value = text;
    const v = Number(text);
    if (Number.isFinite(v)) $(`${name}-range`).value = String(v);
  });
  setFlag(texts[2]);
}

function wireForm(diagram) {
  const redraw = () => diagram.request(formTexts());
  for (const name of REALS) {
    $(`${name}-range`).addEventListener('input', (ev) => {
      $(`${name}-text`).value = ev.target.value;
      redraw();
    });
    $(`${name}-text`).addEventListener('input', (ev) => {
      const v = Number(ev.target.value);
      if (ev.target.value.trim() !== '' && Number.isFinite(v)) $(`${name}-range`).value = String(v);
      redraw();
    });
  }
  $('prpos').addEventListener('change', redraw);
  $('diagram-form').addEventListener('submit', (ev) => ev.preventDefault());
}

// ---------------------------------------------------------------------------

function finishRun(r, view, diagram) {
  $('run-status').textContent = statusText(r);
  offer($('download-session'), new TextEncoder().encode(view.sessionText()), 'text/plain;charset=utf-8');
  const report = r.outcome === 'trap' ? null : r.report ?? new Uint8Array(0);
  $('download-report').hidden = report === null;
  $('report-panel').hidden = report === null;
  if (report !== null) {
    offer($('download-report'), report, 'application/octet-stream');
    $('report').textContent =
      report.length > 0 ? decode(report) : 'Файл tarvel.out пуст: программа остановилась до записи отчёта.';
  }
  $('run-actions').hidden = false;
  const texts = view.session.inputTexts();
  if (texts.length === 4) {
    setForm(texts);
    diagram?.request(texts);
  }
}

function resetRunPanel() {
  $('run-actions').hidden = true;
  $('report-panel').hidden = true;
  $('run-status').textContent = '';
}

// The page's state for its tests and its bench: body[data-state] (running,
// waiting, finished, trap), body[data-lines] (lines typed), and the times.
function consoleView(page) {
  const view = new ConsoleView($('terminal'), {
    onState(state, lines) {
      document.body.dataset.state = state;
      document.body.dataset.lines = String(lines);
      if (state === 'waiting' && times.firstPrompt === null) times.firstPrompt = performance.now();
    },
    onFinished: (r, v) => finishRun(r, v, page.diagram),
  });
  times.steps = view.times.steps;
  window.tarvelView = view;
  view.focus();
  return view;
}

function startConsole(view, module) {
  $('run-again').addEventListener('click', () => {
    resetRunPanel();
    view.start(module);
    view.focus();
  });
  return view.start(module);
}

async function startDiagram(page, loading, consoleStarted) {
  const diagram = new DiagramView(await loading, {
    img: $('diagram'),
    status: $('diagram-status'),
    actions: $('diagram-actions'),
    svgLink: $('download-svg'),
    jsonLink: $('download-json'),
  });
  page.diagram = diagram;
  times.redraws = diagram.times.redraws;
  window.tarvelDiagram = diagram;
  wireForm(diagram);
  await consoleStarted;
  // The form holds the defaults, or the inputs of a run that ended meanwhile.
  diagram.request(formTexts());
}

// The study beside the diagram, on the diagram's module and form.
async function startStudy(loading) {
  const study = new StudyPanel(
    await loading,
    {
      form: $('study-form'),
      name: $('study-name'),
      from: $('study-from'),
      to: $('study-to'),
      count: $('study-count'),
      status: $('study-status'),
      img: $('study'),
      actions: $('study-actions'),
      svgLink: $('download-study-svg'),
      jsonLink: $('download-study-json'),
    },
    formTexts,
  );
  window.tarvelStudy = study;
}

async function startTable(loading) {
  const table = new TablePanel(await loading, {
    form: $('table-form'),
    input: $('table-input'),
    file: $('table-file'),
    rows: $('table-rows'),
    bom: $('table-bom'),
    status: $('table-status'),
    actions: $('table-actions'),
    link: $('download-table'),
    output: $('table-output'),
  });
  window.tarvelTable = table;
}

// The modules are fetched and compiled while the terminal is set up; the
// console program starts as soon as its module is ready, so that its
// prompt comes as early as it can, and the diagram's after it.
async function main() {
  const consoleModule = loadModule('tarvel.wasm');
  const diagramModule = loadModule('tarvel-diagram.wasm');
  diagramModule.catch(() => {}); // told below, once the console runs
  const page = { diagram: null };
  const view = consoleView(page);
  let module;
  try {
    module = await consoleModule;
  } catch (e) {
    $('run-status').textContent =
      `Не удалось загрузить программу (${e.message}). Откройте страницу с веб-сервера или файл tarvel.html.`;
    document.body.dataset.state = 'error';
    return;
  }
  const consoleStarted = startConsole(view, module);
  // The class table's module is wanted last: fetched and compiled once the
  // first prompt is on screen, so that it does not delay it.
  const tableModule = consoleStarted.then(() => loadModule('tarvel-table.wasm'));
  tableModule.catch(() => {});
  try {
    await startDiagram(page, diagramModule, consoleStarted);
  } catch (e) {
    $('diagram-status').textContent = `Не удалось загрузить построение диаграммы (${e.message}).`;
  }
  try {
    await startStudy(diagramModule);
  } catch (e) {
    $('study-status').textContent = `Не удалось загрузить построение исследования (${e.message}).`;
  }
  try {
    await startTable(tableModule);
  } catch (e) {
    $('table-status').textContent = `Не удалось загрузить расчёт таблицы (${e.message}).`;
  }
}

main();
