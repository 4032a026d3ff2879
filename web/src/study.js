// study.js - tarvel-diagram --vary in the page: N runs over one input, the
// other three from the diagram's form; the picture shown beside the
// diagram, tarvel-study.svg and tarvel-study.json offered.  Variants that
// stop are carried past by running the module again with the stop
// journalled.  It runs in the panel's worker: the page stays live, the
// points done are shown, and «Остановить» ends it at once.  A new study
// asked for while one is drawn replaces it.
import { encode } from './cp866.js';
import { Jobs, onSubmit } from './jobs.js';
import { say } from './words.js';

function argv(options, vary, texts) {
  // Russian messages, as the page's; "--" before the inputs, so that a
  // typed text that starts with "-" stays one.
  return ['tarvel-diagram', '--lang', 'ru', ...options, '--vary', vary, '--', ...texts].map(encode);
}

// The varied input as "в зависимости от" takes it (the genitive): the
// select's own texts are the nominative.
const AGAINST = { gs: 'studyAgainstGs', skr: 'studyAgainstSkr', po: 'studyAgainstPo' };

export class StudyPanel {
  // el: form, name, from, to, count, stop, status, img, placeholder, full,
  // actions, svgLink, jsonLink; inputs(): the four inputs' texts of the
  // diagram's form
  constructor(module, el, inputs) {
    this.module = module;
    this.el = el;
    this.inputs = inputs;
    this.jobs = new Jobs();
    this.generation = 0;
    onSubmit(el.form, () => this.draw());
    el.stop.addEventListener('click', () => this.stop());
  }

  // Ends the study at once: its worker is terminated, and nothing of it
  // that is still on its way is shown.
  stop() {
    this.jobs.stop();
    this.generation++;
    this.fail({ outcome: 'stopped' });
  }

  vary() {
    const { name, from, to, count } = this.el;
    return `${name.value}=${from.value.trim()}:${to.value.trim()}:${count.value.trim()}`;
  }

  // One of the command's two runs; null when the study was given up.
  async runOnce(options, vary, texts, generation, total) {
    const r = await this.jobs.run(this.module, { args: argv(options, vary, texts) }, {
      replay: true,
      onProgress: ({ evaluation }) => {
        if (generation === this.generation) this.el.status.textContent = say('studyProgress', { done: Math.min(total, (evaluation ?? 0) + 1), total });
      },
    });
    return generation === this.generation ? r : null;
  }

  async draw() {
    const vary = this.vary();
    const texts = this.inputs();
    const total = Number(this.el.count.value.trim()) || 0;
    this.jobs.stop();
    const generation = ++this.generation;
    this.busy(true);
    this.el.status.textContent = say('studyWaiting');
    const picture = await this.runOnce(['-o', 'study.svg'], vary, texts, generation, total);
    if (picture === null) return null;
    const svg = picture.files['study.svg'];
    if (picture.outcome !== 'exit' || picture.status !== 0 || !svg) return this.fail(picture);
    const figures = await this.runOnce(['--json'], vary, texts, generation, total);
    if (figures === null) return null;
    if (figures.outcome !== 'exit' || figures.status !== 0) return this.fail(figures);
    if (!(await this.show(svg, figures.stdout, vary, generation))) return null;
    return { svg, json: figures.stdout };
  }

  busy(running) {
    this.el.stop.hidden = !running;
    this.el.actions.hidden = true;
    document.body.dataset.study = running ? 'running' : 'done';
  }

  fail(r) {
    this.busy(false);
    const { status } = this.el;
    if (r.outcome === 'stopped') status.textContent = say('studyStopped');
    else if (r.outcome === 'trap') status.textContent = say('studyFailed', { why: say('moduleFault', { message: r.error }) });
    else status.textContent = say('studyRefused', { why: said(r.stderr) || say('studyBadRange'), status: r.status });
    this.el.message.textContent = r.outcome === 'exit' ? firstLine(r.stderr) : '';
    this.el.message.closest('details').hidden = this.el.message.textContent === '';
    return null;
  }

  // The study drawn, unless a newer one was asked for while its picture
  // loaded (false then: nothing of it is shown).
  async show(svg, json, vary, generation) {
    const { img, placeholder, full, svgLink, jsonLink, actions, status, message } = this.el;
    const picture = new Image();
    const src = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    await new Promise((resolve) => {
      picture.onload = picture.onerror = resolve;
      picture.src = src;
    });
    if (generation !== this.generation) {
      URL.revokeObjectURL(src);
      return false;
    }
    for (const link of [svgLink, jsonLink]) if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
    if (img.src.startsWith('blob:')) URL.revokeObjectURL(img.src);
    svgLink.href = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    jsonLink.href = URL.createObjectURL(new Blob([json], { type: 'application/json' }));
    img.src = src;
    await img.decode().catch(() => {});
    if (generation !== this.generation) return false;
    img.alt = say('studyAlt', { vary, name: say(AGAINST[this.el.name.value]) });
    img.parentElement.hidden = false;
    placeholder.hidden = true;
    full.hidden = false;
    message.closest('details').hidden = true;
    status.textContent = say('studyDrawn', { vary });
    this.busy(false);
    actions.hidden = false;
    return true;
  }
}

// The command's own first line of standard error: what it refused (its
// usage lines after it say nothing more about this study).
export function firstLine(bytes) {
  return new TextDecoder().decode(bytes).trim().split('\n')[0] ?? '';
}

// That line without the command's name in front: the command's words for
// what happened, which the page shows as they are.
export function said(bytes) {
  return firstLine(bytes).replace(/^tarvel-[a-z]+: /, '');
}
