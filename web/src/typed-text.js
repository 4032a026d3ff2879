// typed-text.js - text that reaches the terminal without a key of its own:
// what a touch keyboard, dictation or an input method hands over as input
// events (insertText, a composition, a deletion), taken once and in order.
//
// xterm.js takes a key's text from its key event.  Text that comes as an
// input event alone it drops in screen-reader mode, and after a keydown
// of 229 (what touch keyboards send for every key) it reads the change of
// its textarea a moment later, against the value it saw at that keydown:
// four such keys in a row, before the first moment came, gave the whole
// text four times over less what each had seen ("1000" became
// "1000000000").  Here the input events themselves say what was typed,
// and xterm.js sees none of them, nor those keydowns, nor the composition:
// it keeps the key events, which it reads right.
//
//   takeTypedText(term, element, (data) => view.type(data));

// The characters a typed line takes, as ConsoleView's line editor keeps
// them: printable ones the console's code page has, and the tab.
export function acceptedBy(encodeChar) {
  return (ch) => ch === '\t' || (ch >= ' ' && ch !== '\x7f' && encodeChar(ch) !== undefined);
}

const BACKSPACE = '\x7f';

// A text that stands at the end of the typed line while it is being
// edited elsewhere (a composition, a field): each change is sent as the
// keys that make it, Backspace back to where the old and the new text
// part, then the new characters.  commit() leaves what is shown in the
// line and starts a new text after it.
//
//   const m = new LineTail(send, accepts);
//   m.show('10'); m.show('1000'); // sends '10', then '00'
//   m.show('1900');               // sends '\x7f\x7f\x7f', then '900'
export class LineTail {
  constructor(send, accepts) {
    this.send = send;
    this.accepts = accepts;
    this.shown = '';
  }

  show(text) {
    const next = [...text].filter(this.accepts).join('');
    let same = 0;
    while (same < next.length && same < this.shown.length && next[same] === this.shown[same]) same += 1;
    const keys = BACKSPACE.repeat(this.shown.length - same) + next.slice(same);
    this.shown = next;
    if (keys) this.send(keys);
  }

  commit() {
    this.shown = '';
  }
}

// What an input event outside a composition adds to the line: its text,
// a line end, a Backspace; null for what a line editor does not do.
function inputKeys(ev) {
  switch (ev.inputType) {
    case 'insertText':
    case 'insertFromPaste':
    case 'insertFromDrop':
      return ev.data ?? ev.dataTransfer?.getData('text/plain') ?? null;
    case 'insertLineBreak':
    case 'insertParagraph':
      return '\r';
    case 'deleteContentBackward':
      return BACKSPACE;
    default:
      return null;
  }
}

// Listens on `root`, round xterm.js's textarea, in the capture phase, so
// that what it takes here never reaches xterm.js's own listeners.
export function takeTypedText(term, root, send, accepts) {
  const textarea = term.textarea;
  const composition = new LineTail(send, accepts);
  // Whether the key being pressed was taken by xterm.js from its key
  // event: its input event, if any, then brings nothing new.
  const key = { taken: false };
  term.onKey(() => (key.taken = true));
  const own = (type, handle) => root.addEventListener(type, (ev) => ev.target === textarea && handle(ev), true);
  own('keydown', (ev) => {
    key.taken = false;
    if (ev.keyCode === 229 || ev.isComposing) ev.stopPropagation();
  });
  own('keyup', () => (key.taken = false));
  for (const [type, commitBefore, commitAfter] of [['compositionstart', true, false], ['compositionupdate', false, false], ['compositionend', false, true]]) {
    own(type, (ev) => {
      ev.stopPropagation();
      if (commitBefore) composition.commit();
      else composition.show(ev.data ?? '');
      if (commitAfter) composition.commit();
    });
  }
  own('input', (ev) => {
    ev.stopPropagation();
    takeInput(ev, key, textarea, send);
  });
}

// An input event outside a composition, unless its key brought it.
function takeInput(ev, key, textarea, send) {
  if (ev.isComposing || ev.inputType === 'insertCompositionText') return;
  if (key.taken) {
    key.taken = false;
    return;
  }
  const keys = inputKeys(ev);
  if (keys === null) return;
  // A line sent: the textarea starts empty again, as xterm.js leaves it
  // after an Enter key.
  if (keys.endsWith('\r')) textarea.value = '';
  send(keys);
}
