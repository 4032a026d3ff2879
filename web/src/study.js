// study.js - tarvel-diagram --vary in the page: N runs over one input, the
// other three from the diagram's form; the picture shown beside the
// diagram, tarvel-study.svg and tarvel-study.json offered.  Variants that
// stop are carried past by running the module again with the stop
// journalled (runReplayingStops).
import { runReplayingStops } from './wasi-run.js';
import { encode } from './cp866.js';

function argv(options, vary, texts) {
  // "--" before the inputs, so that a typed text that starts with "-" stays one.
  return ['tarvel-diagram', ...options, '--vary', vary, '--', ...texts].map(encode);
}

export class StudyPanel {
  // el: form, name, from, to, count, status, img, actions, svgLink, jsonLink;
  // inputs(): the four inputs' texts of the diagram's form
  constructor(module, el, inputs) {
    this.module = module;
    this.el = el;
    this.inputs = inputs;
    el.form.addEventListener('submit', (e) => {
      e.preventDefault();
      this.draw();
    });
  }

  vary() {
    const { name, from, to, count } = this.el;
    return `${name.value}=${from.value.trim()}:${to.value.trim()}:${count.value.trim()}`;
  }

  async draw() {
    const vary = this.vary();
    const texts = this.inputs();
    this.el.status.textContent = 'Построение…';
    const picture = await runReplayingStops(this.module, { args: argv(['-o', 'study.svg'], vary, texts) });
    const svg = picture.files['study.svg'];
    if (picture.outcome !== 'exit' || picture.status !== 0 || !svg) return this.fail(picture);
    const figures = await runReplayingStops(this.module, { args: argv(['--json'], vary, texts) });
    if (figures.outcome !== 'exit' || figures.status !== 0) return this.fail(figures);
    this.show(svg, figures.stdout, vary);
    return { svg, json: figures.stdout };
  }

  fail(r) {
    const message =
      r.outcome === 'trap' ? `сбой модуля WebAssembly (${r.error?.message ?? r.error})` : new TextDecoder().decode(r.stderr).trim();
    this.el.status.textContent = `Исследование не построено${r.status === null ? '' : `, код завершения ${r.status}`}: ${message}`;
    this.el.actions.hidden = true;
    this.el.img.removeAttribute('src');
    return null;
  }

  show(svg, json, vary) {
    const { img, svgLink, jsonLink, actions, status } = this.el;
    for (const link of [svgLink, jsonLink]) if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
    if (img.src.startsWith('blob:')) URL.revokeObjectURL(img.src);
    svgLink.href = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    jsonLink.href = URL.createObjectURL(new Blob([json], { type: 'application/json' }));
    img.src = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    status.textContent = `Построено: ${vary}.`;
    actions.hidden = false;
  }
}
