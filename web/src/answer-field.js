// answer-field.js - the answer to the console's prompt typed into a field
// of the page, for a touch screen (a number pad, the browser's own
// editing), and the prompt kept in view above the soft keyboard.
//
// The field edits the end of the typed line: each change goes to the
// terminal as the keys that make it (LineTail), so that the terminal
// echoes it as it is typed, and Enter or «Ввод» sends the line end, as
// the Enter key does.  It is shown on a touch device, and by its switch
// on any.  The field stands under the terminal and, while the terminal
// runs past the bottom of what is in view, sticks to that bottom, above
// the keyboard: the page scrolls so that the prompt stands just above it.
import { LineTail } from './typed-text.js';

// Room left between the row shown and the edge of what is in view.
const MARGIN = 4;

const touchDevice = () => matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;

export class AnswerField {
  // el: form, input, send, toggle (a checkbox), again (where the focus
  // goes from the field when the run ends); view: the ConsoleView
  constructor(el, view) {
    this.el = el;
    this.view = view;
    this.tail = new LineTail((keys) => view.type(keys), view.accepts);
    el.toggle.checked = touchDevice();
    el.toggle.addEventListener('change', () => this.showField());
    el.input.addEventListener('input', () => this.tail.show(el.input.value));
    el.form.addEventListener('submit', (ev) => {
      ev.preventDefault();
      this.enter();
    });
    // A tap on «Ввод» leaves the focus in the field: the soft keyboard
    // stays open for the next answer.
    el.send.addEventListener('pointerdown', (ev) => ev.preventDefault());
    // A touch on the terminal types into the field, whose keyboard is the
    // number pad, rather than into the terminal's own text keyboard.
    view.element.addEventListener('pointerdown', (ev) => (this.touched = ev.pointerType === 'touch'), true);
    view.element.addEventListener('focusin', () => {
      if (this.on && this.touched) this.focus();
    });
    this.showField();
    keepAboveKeyboard(el.form, () => this.reveal());
  }

  get on() {
    return this.el.toggle.checked;
  }

  showField() {
    this.el.form.hidden = !this.on;
  }

  focus() {
    if (this.on) this.el.input.focus({ preventScroll: true });
    return this.on;
  }

  enter() {
    if (this.el.input.disabled) return;
    this.tail.show(this.el.input.value);
    this.tail.commit();
    this.el.input.value = '';
    this.view.type('\r');
  }

  // A new run: an empty field that takes keys; a run that ended: none,
  // and the focus it had goes on to «Заново» (not to the terminal, whose
  // text keyboard would open over the result).
  reset(taking) {
    if (!taking && document.activeElement === this.el.input) this.el.again?.focus({ preventScroll: true });
    this.tail.commit();
    this.el.input.value = '';
    this.el.input.disabled = !taking;
    this.el.send.disabled = !taking;
  }

  // The rows being answered in view: while the program waits, the prompt
  // (the cursor's row); once it has ended, what it wrote after the last
  // line typed, from its top.
  reveal(ended = false) {
    const rows = this.view.answerRows();
    if (!rows || !this.el.form.closest('body')) return;
    for (let pass = 0; pass < 2; pass++) scrollToShow(rows, this.visible(), ended);
  }

  // What of the page is in view above the keyboard, in the client's
  // coordinates, less the field where it stands over the terminal.
  visible() {
    const vv = window.visualViewport;
    const top = vv ? vv.offsetTop : 0;
    let bottom = vv ? vv.offsetTop + vv.height : innerHeight;
    if (this.on) bottom = Math.min(bottom, this.el.form.getBoundingClientRect().top);
    return { top, bottom };
  }
}

// Scrolls the page so that rows() ({ top, bottom } of the rows, measured
// anew) stand within `box`; where they do not fit, their end (the
// prompt), or with `fromTop` their start.
function scrollToShow(rows, box, fromTop) {
  const { top, bottom } = rows();
  let dy = 0;
  if (bottom > box.bottom - MARGIN) dy = bottom - box.bottom + MARGIN;
  if (top - dy < box.top + MARGIN && (fromTop || bottom - top <= box.bottom - box.top)) dy = top - box.top - MARGIN;
  if (Math.abs(dy) >= 1) window.scrollBy({ top: dy, behavior: 'instant' });
}

// The soft keyboard covers the bottom of the layout viewport where the
// browser does not shrink it (it shrinks only the visual viewport): the
// field's sticky place is raised by what the keyboard covers.
function keepAboveKeyboard(form, reveal) {
  const vv = window.visualViewport;
  if (!vv) return;
  const place = () => form.style.setProperty('--keyboard', `${Math.max(0, innerHeight - vv.offsetTop - vv.height)}px`);
  // The keyboard opening or closing moves the prompt; a scroll of the
  // person's own is left as it is.
  vv.addEventListener('resize', () => {
    place();
    if (form.contains(document.activeElement)) reveal();
  });
  vv.addEventListener('scroll', place);
}
