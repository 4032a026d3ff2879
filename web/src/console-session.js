// console-session.js - the console program's run as a person at a console
// sees it, made of whole runs of the module.
//
// The program keeps no state and reads nothing but its standard input, so
// a run on the first k typed lines writes exactly what the interactive run
// has written by the time it waits for line k+1.  Each typed line is
// therefore one more run from the start; the bytes it writes beyond those
// already shown are the program's answer to that line.  A run that writes
// other bytes than those already shown would break this: it is reported as
// a fault, never shown.
//
//   const s = new ConsoleSession(module);
//   await s.start();          // { shown: banner..prompt, finished: false }
//   await s.enter('1000');    // { shown: next prompt, finished: false }
import { runModule } from './wasi-run.js';
import { encode } from './cp866.js';

const CRLF = new Uint8Array([0x0d, 0x0a]);

function sameStart(bytes, prefix) {
  if (bytes.length < prefix.length) return false;
  for (let i = 0; i < prefix.length; i++) if (bytes[i] !== prefix[i]) return false;
  return true;
}

// A typed line as the console hands it to the program: its cp866 bytes,
// then CR LF.
function lineBytes(text) {
  const body = encode(text);
  const out = new Uint8Array(body.length + 2);
  out.set(body, 0);
  out.set(CRLF, body.length);
  return out;
}

// The number text a prompt takes from a typed line: the byte classes of
// the program's reader (the end mark 0x1A ends it; the other bytes up to
// 0x20 are blanks).
function promptNumberText(line) {
  const start = line.search(/[^\x00-\x19\x1b-\x20]/);
  if (start < 0 || line[start] === '\x1a') return '';
  const end = line.slice(start).search(/[\x00-\x20]/);
  return [...(end < 0 ? line.slice(start) : line.slice(start, start + end))].slice(0, 255).join('');
}

export class ConsoleSession {
  constructor(module) {
    this.module = module;
    this.lines = [];   // every typed line, as bytes
    this.texts = [];   // the same lines as typed
    this.screen = new Uint8Array(0); // program bytes shown so far
    this.finished = false;
    this.last = null;  // the last run's result
  }

  // The first run: everything up to the first read.
  start() {
    return this.step();
  }

  // One more typed line (without its line end).
  enter(text) {
    if (this.finished) throw new Error('the run has ended');
    this.texts.push(text);
    this.lines.push(lineBytes(text));
    return this.step();
  }

  // Result: { shown: the new bytes, finished, outcome, status, report, error }.
  async step() {
    const r = await runModule(this.module, {
      lines: this.lines,
      args: [encode('tarvel')],
    });
    this.last = r;
    if (r.outcome !== 'trap' && !sameStart(r.stdout, this.screen)) {
      r.outcome = 'trap';
      r.error = new Error('the program wrote other text on this run than on the one before');
    }
    const shown = r.outcome === 'trap' ? new Uint8Array(0) : r.stdout.slice(this.screen.length);
    if (r.outcome !== 'trap') this.screen = r.stdout;
    this.finished = r.outcome !== 'input';
    return {
      shown,
      finished: this.finished,
      outcome: r.outcome,
      status: r.status,
      report: r.files['tarvel.out'],
      error: r.error,
    };
  }

  // The four numbers as the prompts took them: of each line typed (less
  // those that hold only blanks, which a prompt passes over) the number
  // text a prompt reads - blanks skipped, then up to the next blank, at
  // most 255 characters - so that the diagram's run is the console's
  // ("1000 15" was read as 1000, the rest of the line passed over).
  inputTexts() {
    return this.texts.filter((t) => /[^\x00-\x20]/.test(t)).slice(0, 4).map(promptNumberText);
  }
}
