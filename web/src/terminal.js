// terminal.js - the console program in an xterm.js terminal: the program's
// bytes decoded from code page 866, the typed line echoed and editable with
// Backspace until Enter, as at a console in line mode.
//
// Keys are taken in the order typed, one line at a time: a line typed ahead
// while the program is still answering the one before waits in the queue
// and is echoed when the program comes to read it, as a console echoes it.
// Text without keys (a touch keyboard, dictation) comes by typed-text.js,
// the answer field of a touch screen by answer-field.js, both as keys.
import { Terminal } from '@xterm/xterm';
import { AnswerField } from './answer-field.js';
import { ConsoleSession } from './console-session.js';
import { decode, encodeChar } from './cp866.js';
import { acceptedBy, takeTypedText } from './typed-text.js';
import { say } from './words.js';

// The console's size: the program's longest line is 78 characters, the
// whole dialogue 38 lines with the typed ones.
const COLUMNS = 80;
const ROWS = 38;

// A key sequence that edits nothing (cursor keys, function keys): the
// escape byte and the rest of its sequence.
const ESCAPE_SEQUENCE = /^\x1b(?:\[[0-9;?]*[ -/]*[@-~]|O.|.)?/s;

// Reverse wraparound: Backspace at the start of a wrapped row goes back to
// the end of the row above, so a typed line longer than a row erases back.
const REVERSE_WRAPAROUND = '\x1b[?45h';
// A run that has ended takes no more keys: no cursor.
const HIDE_CURSOR = '\x1b[?25l';
// The font: this size where 80 columns fit, smaller on a narrower panel
// (a phone) down to the smallest that stays legible there, below which
// the panel scrolls sideways instead.
const FONT_SIZE = 14;
const LEGIBLE_FONT_SIZE = 10;

// The terminal's own words for a screen reader, in the page's language.
function speakThePagesLanguage() {
  Terminal.strings.promptLabel = say('terminalInput');
  Terminal.strings.tooMuchOutput = say('terminalTooMuchOutput');
}

export class ConsoleView {
  // hooks: onState(state, lines typed), onFinished(result, view);
  // answer: the answer field's form, input, send and toggle, if any;
  // loading: the line that stands in the terminal's place until its
  // first prompt.
  constructor(element, hooks, { answer = null, loading = null } = {}) {
    this.hooks = hooks;
    this.accepts = acceptedBy(encodeChar);
    this.loadingLine = loading;
    speakThePagesLanguage();
    this.term = new Terminal({
      cols: COLUMNS,
      rows: ROWS,
      screenReaderMode: true,
      cursorBlink: false,
      scrollback: 1000,
      fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace',
      fontSize: FONT_SIZE,
      theme: { background: '#101418', foreground: '#e6e6e6' },
    });
    // Tab is left to the page, so that the keyboard can leave the terminal.
    this.term.attachCustomKeyEventHandler((ev) => ev.key !== 'Tab');
    this.term.open(element);
    this.term.onData((data) => this.type(data));
    takeTypedText(this.term, element, (data) => this.type(data), this.accepts);
    this.element = element;
    this.answer = answer ? new AnswerField(answer, this) : null;
    this.generation = 0;
    this.times = { steps: [] };
    // The room is that of the page's column, not of the panel, whose width
    // follows the terminal's own.
    this.room = element.closest('main') ?? element.parentElement;
    this.fit();
    new ResizeObserver(() => this.fit()).observe(this.room);
  }

  // The largest font, up to FONT_SIZE, at which the 80 columns fit the
  // page's width; never below LEGIBLE_FONT_SIZE.
  fit() {
    const style = getComputedStyle(this.element);
    const room = this.room.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 2;
    const screen = this.term.element?.querySelector('.xterm-screen');
    const width = screen?.getBoundingClientRect().width ?? 0;
    if (!(room > 0 && width > 0)) return;
    const perPixel = width / this.term.options.fontSize;
    const size = Math.max(LEGIBLE_FONT_SIZE, Math.min(FONT_SIZE, Math.floor((room / perPixel) * 2) / 2));
    if (size !== this.term.options.fontSize) this.term.options.fontSize = size;
    this.showColumnOne();
  }

  // Where the panel scrolls sideways: column 1 in view (the prompts and
  // the result names start there), unless the cursor would be out of it.
  showColumnOne() {
    const box = this.element;
    const screen = this.term.element?.querySelector('.xterm-screen');
    if (!screen || box.scrollWidth <= box.clientWidth) return;
    const cell = screen.getBoundingClientRect().width / COLUMNS;
    const cursor = (this.term.buffer.active.cursorX + 1) * cell;
    box.scrollLeft = cursor < box.clientWidth - cell ? 0 : cursor - box.clientWidth + 2 * cell;
  }

  focus() {
    if (!this.answer?.focus()) this.term.focus();
  }

  // The loading line, which the start script kept up to date with the
  // download, once the module is there: the program starts.
  starting() {
    if (this.loadingLine) this.loadingLine.textContent = say('consoleStarting');
  }

  // The loading line gives way: to the first prompt, or to the message
  // of a load that failed (failed: true).
  loaded(failed = false) {
    if (!this.loadingLine) return;
    if (failed) this.loadingLine.textContent = say('consoleLoadStopped');
    else this.loadingLine.hidden = true;
  }

  // A new run of `module` from the start.
  async start(module) {
    this.generation += 1;
    const generation = this.generation;
    this.session = new ConsoleSession(module);
    this.queue = '';
    this.line = '';
    this.transcript = '';
    this.busy = true;
    this.term.reset();
    this.term.options.disableStdin = false;
    this.term.write(REVERSE_WRAPAROUND);
    this.element.scrollLeft = 0;
    this.answerFrom = 0;
    this.answer?.reset(true);
    this.setState('running');
    const r = await this.session.start();
    if (generation !== this.generation) return;
    await this.show(r);
    this.busy = false;
    this.pump();
  }

  setState(state) {
    this.state = state;
    this.hooks.onState?.(state, this.session.lines.length);
  }

  write(text) {
    return new Promise((resolve) => this.term.write(text, resolve));
  }

  // The program's new bytes on screen; at the end of the run, the outcome.
  // `started`: when the Enter that led here was taken, for the timings.
  async show(r, started = null) {
    const text = decode(r.shown);
    this.transcript += text;
    await this.write(text);
    this.loaded();
    if (started !== null) this.times.steps.push(performance.now() - started);
    if (!r.finished) {
      this.showColumnOne();
      this.setState('waiting');
      this.revealAnswer(false);
      return;
    }
    this.queue = '';
    this.term.options.disableStdin = true;
    this.term.write(HIDE_CURSOR);
    this.element.scrollLeft = 0;
    this.answer?.reset(false);
    this.setState(r.outcome === 'trap' ? 'trap' : 'finished');
    this.hooks.onFinished?.(r, this);
    this.revealAnswer(true);
  }

  // The program's answer in view for whoever is typing at the console
  // (the page is left where it is for anyone else).
  revealAnswer(ended) {
    const panel = this.element.parentElement;
    if (this.answer?.on || panel.contains(document.activeElement)) this.answer?.reveal(ended);
  }

  // The rows the program wrote since the last line typed, from its first
  // to the cursor's, as a function that measures them where they stand:
  // { top, bottom } in the client's coordinates.
  answerRows() {
    const screen = this.term.element?.querySelector('.xterm-screen');
    if (!screen) return null;
    return () => {
      const buffer = this.term.buffer.active;
      const box = screen.getBoundingClientRect();
      const cell = box.height / this.term.rows;
      const last = buffer.baseY + buffer.cursorY;
      const first = Math.min(last, Math.max(this.answerFrom, buffer.viewportY));
      return { top: box.top + (first - buffer.viewportY) * cell, bottom: box.top + (last - buffer.viewportY + 1) * cell };
    };
  }

  type(data) {
    if (!this.session || this.session.finished) return;
    this.queue += data;
    this.pump();
  }

  async pump() {
    if (this.busy) return;
    this.busy = true;
    const generation = this.generation;
    while (this.queue.length > 0 && !this.session.finished && generation === this.generation) {
      const escape = this.queue.match(ESCAPE_SEQUENCE);
      if (escape) {
        this.queue = this.queue.slice(escape[0].length);
        continue;
      }
      const ch = String.fromCodePoint(this.queue.codePointAt(0));
      this.queue = this.queue.slice(ch.length);
      if (ch === '\r' || ch === '\n') {
        if (ch === '\r' && this.queue.startsWith('\n')) this.queue = this.queue.slice(1);
        await this.enter(generation);
      } else if (ch === '\x7f' || ch === '\b') {
        this.erase();
      } else if (ch === '\t') {
        // A pasted tab: a blank to the program, one cell on screen, so that
        // Backspace takes it back like any character.
        this.line += ch;
        this.term.write(' ');
      } else if (this.accepts(ch)) {
        this.line += ch;
        this.term.write(ch);
      }
    }
    if (generation === this.generation) this.busy = false;
  }

  // Backspace: the last character goes, and its cell is left as if never
  // written, as a console leaves it (erase one character, which keeps the
  // row's wrap to the row above, unlike erasing to the end of the row).
  erase() {
    if (this.line.length === 0) return;
    this.line = this.line.slice(0, -1);
    this.term.write('\b\x1b[X');
  }

  // Enter: the line's echo ends with the line end, then the program runs
  // once more with this line as well.
  async enter(generation) {
    const started = performance.now();
    const line = this.line;
    this.line = '';
    this.transcript += line + '\r\n';
    // The program's answer starts on the row after the echo.
    this.term.write('\r\n', () => {
      const buffer = this.term.buffer.active;
      this.answerFrom = buffer.baseY + buffer.cursorY;
    });
    this.setState('running');
    const r = await this.session.enter(line);
    if (generation !== this.generation) return;
    await this.show(r, started);
  }

  // What the terminal shows, as text with the program's CR LF line ends.
  sessionText() {
    return this.transcript;
  }
}
