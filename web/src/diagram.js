// diagram.js - tarvel-diagram in the page: the four inputs as its
// arguments, the SVG it writes into its directory shown beside the
// terminal, its JSON on standard output offered with it.  Both runs go to
// the panel's worker, so a slow drawing never holds up the page.
//
// Drawings run one at a time; of values that change meanwhile (a slider
// being dragged) the latest is drawn once the running drawing is shown.
import { encode } from './cp866.js';
import { Jobs } from './jobs.js';
import { firstLine, said } from './study.js';
import { say } from './words.js';

// tarvel-diagram's statuses that still come with a picture: a balance
// found (0), none because the search never ends (1), none because it
// never overshot (3).
const DRAWN = new Set([0, 1, 3]);

function argv(options, texts) {
  // Russian messages, as the page's; "--" first, so that a typed text that
  // starts with "-" stays an input.
  return ['tarvel-diagram', '--lang', 'ru', ...options, '--', ...texts].map(encode);
}

// Why a drawing failed, in the command's own words: a refused input
// named with its reason (a decimal comma: that the program reads a
// point), a stop with its number and cause.
function problem(r) {
  if (r.outcome === 'trap') return say('moduleFault', { message: r.error });
  return said(r.stderr) || say('badInput');
}

// One drawing: { svg, json, status } or { failed (the last run) }.
async function drawDiagram(jobs, module, texts) {
  const picture = await jobs.run(module, { args: argv(['-o', 'tarvel.svg'], texts) });
  if (picture.outcome !== 'exit' || !DRAWN.has(picture.status) || !picture.files['tarvel.svg']) return { failed: picture };
  const figures = await jobs.run(module, { args: argv(['--json'], texts) });
  if (figures.outcome !== 'exit' || !DRAWN.has(figures.status)) return { failed: figures };
  // Written to standard output, the JSON comes with the reason alone on
  // standard error when there is no balance.
  return { svg: picture.files['tarvel.svg'], json: figures.stdout, status: picture.status, reason: said(figures.stderr) };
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
    const why = problem(r);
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
    status.textContent =
      result.status === 0 ? say('diagramDrawn', { inputs }) : say('diagramNoBalance', { inputs, reason: result.reason });
    document.body.dataset.diagram = inputs;
    this.onDrawn(texts, result.json);
  }
}
