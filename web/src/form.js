// form.js - the diagram's form: a slider and a text field for each real
// input, the landing-case flag as a choice.  The text fields hold what is
// drawn, so a value typed at the console (1e3, +.5) is drawn as typed.
import { say } from './words.js';

const $ = (id) => document.getElementById(id);
const REALS = ['gs', 'skr', 'po'];

// The four inputs' texts, in the program's order.
export function formTexts() {
  return [$('gs-text').value, $('skr-text').value, $('prpos').value, $('po-text').value];
}

function setFlag(text) {
  const select = $('prpos');
  select.querySelectorAll('option[data-typed]').forEach((o) => o.remove());
  if (![...select.options].some((o) => o.value === text)) {
    const typed = new Option(say('flagAsTyped', { text }), text);
    typed.dataset.typed = '';
    select.add(typed);
  }
  select.value = text;
}

export function setForm(texts) {
  REALS.forEach((name, i) => {
    const text = texts[i === 2 ? 3 : i];
    $(`${name}-text`).value = text;
    const v = Number(text);
    if (Number.isFinite(v)) $(`${name}-range`).value = String(v);
  });
  setFlag(texts[2]);
}

// Every change of the form draws the diagram again.
export function wireForm(diagram) {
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
