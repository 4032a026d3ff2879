// diagram.js - tarvel-diagram in the page: the four inputs as its
// arguments, the SVG it writes into its directory shown beside the
// terminal, its JSON on standard output offered with it.  Both runs go to
// the panel's worker, so a slow drawing never holds up the page.
//
// Drawings run one at a time; of values that change meanwhile (a slider
// being dragged) the latest is drawn once the running drawing is shown.
import { encode } from './cp866.js';
import { Jobs } from './jobs.js';
import { decimalPointHint } from './run-panel.js';
import { firstLine } from './study.js';
import { say, stopWords } from './words.js';

// tarvel-diagram's statuses that still come with a picture: a balance
// found (0) and none existing (1).
const DRAWN = new Set([0, 1]);
// Its status for arguments it refuses (a text that is no number among them).
const USAGE = 2;
const FIELDS = ['GS', 'SKR', 'PRPOS', 'PO'];

function argv(options, texts) {
  // "--" first, so that a typed text that starts with "-" stays an input.
  return ['tarvel-diagram', ...options, '--', ...texts].map(encode);
}

// Why a drawing failed, in words: a stop by its number, a refused input
// by its field (and for a decimal comma, that the program reads a point).
export function problem(r, texts) {
  if (r.outcome === 'trap') return say('moduleFault', { message: r.error });
  if (r.status !== USAGE) return stopWords(r.status);
  const said = firstLine(r.stderr);
  const i = FIELDS.findIndex((f) => new RegExp(`\\b${f}\\b`).test(said));
  if (i < 0) return say('badInput');
  const refused = say('notNumber', { field: say(`field${FIELDS[i]}`), text: texts[i] });
  return /\d,\d|^,\d/.test(texts[i]) ? `${refused}. ${decimalPointHint(texts[i])}` : refused;
}

// One drawing: { svg, json, status } or { failed (the last run) }.
export async function drawDiagram(jobs, module, texts) {
  const picture = await jobs.run(module, { args: argv(['-o', 'tarvel.svg'], texts) });
  if (picture.outcome !== 'exit' || !DRAWN.has(picture.status) || !picture.files['tarvel.svg']) return { failed: picture };
  const figures = await jobs.run(module, { args: argv(['--json'], texts) });
  if (figures.outcome !== 'exit' || !DRAWN.has(figures.status)) return { failed: figures };
  return { svg: picture.files['tarvel.svg'], json: figures.stdout, status: picture.status };
}

export class DiagramView {
  // elements: img, status, message, full, actions, svgLink, jsonLink;
  // onDrawn(texts, json): told of each picture drawn
  constructor(module, elements, onDrawn = () => {}) {
    this.module = module;
    this.el = elements;
    this.onDrawn = onDrawn;
    this.jobs = new Jobs();
    this.drawing = false;
    this.pending = null;
    this.urls = [];
    this.times = { redraws: [] };
  }

  // Draws `texts` (the four inputs as text); resolves when the picture
  // for these or later values is on the page.
  request(texts) {
    this.pending = { texts, started: performance.now() };
    if (!this.drawing) this.settled = this.drain();
    return this.settled;
  }

  async drain() {
    this.drawing = true;
    try {
      while (this.pending) {
        const { texts, started } = this.pending;
        this.pending = null;
        const result = await drawDiagram(this.jobs, this.module, texts);
        await this.show(texts, result);
        this.times.redraws.push(performance.now() - started);
      }
    } finally {
      this.drawing = false;
    }
  }

  fail(texts, r) {
    const { status, message, actions, img, full } = this.el;
    const inputs = texts.join(' ');
    const why = problem(r, texts);
    status.textContent = r.outcome === 'exit' ? say('diagramRefused', { inputs, why, status: r.status }) : say('diagramTrap', { inputs, why });
    message.textContent = r.outcome === 'exit' ? firstLine(r.stderr) : '';
    message.closest('details').hidden = message.textContent === '';
    img.parentElement.hidden = true;
    full.hidden = true;
    actions.hidden = true;
  }

  async show(texts, result) {
    const { img, status, message, full, actions, svgLink, jsonLink } = this.el;
    const inputs = texts.join(' ');
    if (result.failed) {
      this.fail(texts, result.failed);
      document.body.dataset.diagram = inputs;
      return;
    }
    for (const url of this.urls) URL.revokeObjectURL(url);
    const svgUrl = URL.createObjectURL(new Blob([result.svg], { type: 'image/svg+xml' }));
    const jsonUrl = URL.createObjectURL(new Blob([result.json], { type: 'application/json' }));
    this.urls = [svgUrl, jsonUrl];
    await new Promise((resolve) => {
      img.onload = img.onerror = resolve;
      img.src = svgUrl;
    });
    img.parentElement.hidden = false;
    full.hidden = false;
    message.closest('details').hidden = true;
    img.alt = say('diagramAlt', { gs: texts[0], skr: texts[1], prpos: texts[2], po: texts[3] });
    svgLink.href = svgUrl;
    jsonLink.href = jsonUrl;
    actions.hidden = false;
    status.textContent = say(result.status === 0 ? 'diagramDrawn' : 'diagramNoBalance', { inputs });
    document.body.dataset.diagram = inputs;
    this.onDrawn(texts, result.json);
  }
}
