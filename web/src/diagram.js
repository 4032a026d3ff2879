// diagram.js - tarvel-diagram in the page: the four inputs as its
// arguments, the SVG it writes into its directory shown beside the
// terminal, its JSON on standard output offered with it.
//
// Drawings run one at a time; of values that change meanwhile (a slider
// being dragged) the latest is drawn once the running drawing is shown.
import { runModule } from './wasi-run.js';
import { encode } from './cp866.js';

// tarvel-diagram's statuses that still come with a picture: a balance
// found (0) and none existing (1).
const DRAWN = new Set([0, 1]);

function argv(options, texts) {
  // "--" first, so that a typed text that starts with "-" stays an input.
  return ['tarvel-diagram', ...options, '--', ...texts].map(encode);
}

function problem(r) {
  if (r.outcome === 'trap') return `сбой модуля WebAssembly (${r.error?.message ?? r.error})`;
  const message = new TextDecoder().decode(r.stderr).trim();
  return `код завершения ${r.status}${message ? `: ${message}` : ''}`;
}

// One drawing: { svg, json, status } or { error }.
export async function drawDiagram(module, texts) {
  const picture = await runModule(module, { args: argv(['-o', 'tarvel.svg'], texts) });
  if (picture.outcome !== 'exit' || !DRAWN.has(picture.status) || !picture.files['tarvel.svg']) {
    return { error: problem(picture) };
  }
  const figures = await runModule(module, { args: argv(['--json'], texts) });
  if (figures.outcome !== 'exit' || !DRAWN.has(figures.status)) return { error: problem(figures) };
  return { svg: picture.files['tarvel.svg'], json: figures.stdout, status: picture.status };
}

export class DiagramView {
  // elements: img, status, actions, svgLink, jsonLink
  constructor(module, elements) {
    this.module = module;
    this.el = elements;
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
        const result = await drawDiagram(this.module, texts);
        await this.show(texts, result);
        this.times.redraws.push(performance.now() - started);
      }
    } finally {
      this.drawing = false;
    }
  }

  async show(texts, result) {
    const { img, status, actions, svgLink, jsonLink } = this.el;
    const shown = texts.join(' ');
    if (result.error) {
      status.textContent = `Диаграмма для ${shown} не построена: ${result.error}.`;
      img.hidden = true;
      actions.hidden = true;
      document.body.dataset.diagram = shown;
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
    img.hidden = false;
    img.alt = `Энергетическая диаграмма для Gs=${texts[0]}, Skr=${texts[1]}, prpos=${texts[2]}, po=${texts[3]}`;
    svgLink.href = svgUrl;
    jsonLink.href = jsonUrl;
    actions.hidden = false;
    status.textContent =
      result.status === 0
        ? `Диаграмма для ${shown}: баланс работ найден.`
        : `Диаграмма для ${shown}: баланс работ не найден.`;
    document.body.dataset.diagram = shown;
  }
}
