// wasi-run.js - one run of a WASI command module in the page: standard
// input from lines typed so far, standard output and error collected, a
// directory of its own as the current directory, the exit status.
//
// The shim (@bjorn3/browser_wasi_shim) supplies the WASI calls; what is the
// page's own is the standard input.  The console program reads like a
// console: one refill hands it one typed line.  When it asks for a line
// that has not been typed yet, the run cannot wait (the page has no
// blocking read without SharedArrayBuffer), so the read throws
// `InputWanted`, which unwinds the whole instance: the run ends there with
// everything written up to that read, and the caller runs the module again
// from the start once another line is typed.  End of input never happens.
//
//   const r = await runModule(module, { lines: [bytesOf('1000\r\n')] });
//   r.outcome === 'input'   // waiting at the wing-area prompt
//   r.stdout                // banner, credits, both prompts
import { WASI, WASIProcExit, Fd, File, PreopenDirectory, wasi } from '@bjorn3/browser_wasi_shim';

// Thrown out of fd_read when every typed line has been taken.
class InputWanted extends Error {
  constructor() {
    super('the program waits for a line not typed yet');
  }
}

// Standard input: each read returns the rest of the current typed line (as
// much as the buffer holds), so a refill never runs past one line.
class TypedLines extends Fd {
  constructor(lines) {
    super();
    this.lines = lines;
    this.line = 0;
    this.pos = 0;
  }

  fd_read(size) {
    if (this.line === this.lines.length) throw new InputWanted();
    const current = this.lines[this.line];
    const data = current.slice(this.pos, this.pos + size);
    this.pos += data.length;
    if (this.pos === current.length) {
      this.line += 1;
      this.pos = 0;
    }
    return { ret: wasi.ERRNO_SUCCESS, data };
  }
}

// Standard input as one whole text (a table): read to its end, then end of
// input, as from a file, and like a file it seeks (a run resumed after a
// stop goes straight to where the run before stood).
// A Blob (an opened file) is read as the module asks for it, never held
// whole: each of the table's workers reads the same file, and none of them
// copies it (BlobWindows).
class WholeInput extends Fd {
  constructor(input) {
    super();
    this.input = input instanceof Blob ? windowsOf(input) : input;
    this.length = input.size ?? input.length;
    this.pos = 0;
  }

  fd_read(size) {
    const end = Math.min(this.pos + size, this.length);
    const data = this.input instanceof BlobWindows ? this.input.read(this.pos, end) : this.input.subarray(this.pos, end);
    this.pos += data.length;
    return { ret: wasi.ERRNO_SUCCESS, data };
  }

  fd_seek(offset, whence) {
    const from = { [wasi.WHENCE_SET]: 0, [wasi.WHENCE_CUR]: this.pos, [wasi.WHENCE_END]: this.length }[whence];
    const to = from === undefined ? -1 : from + Number(offset);
    if (to < 0) return { ret: wasi.ERRNO_INVAL, offset: 0n };
    this.pos = Math.min(to, this.length);
    return { ret: wasi.ERRNO_SUCCESS, offset: BigInt(to) };
  }
}

// A Blob read a window of WINDOW bytes at a time (FileReaderSync: in a
// worker), the first window and the latest kept, for every run of one
// job: a table's run reads the header again and then seeks to where the
// run before stood, so most reads are served from those two, and the
// worker makes a new buffer for each megabyte of the file rather than for
// each of the module's reads (buffers outside the worker's heap that its
// collector would let pile up).
const WINDOW = 1 << 20;
const windows = new WeakMap(); // Blob -> BlobWindows

function windowsOf(blob) {
  if (!windows.has(blob)) windows.set(blob, new BlobWindows(blob));
  return windows.get(blob);
}

class BlobWindows {
  constructor(blob) {
    this.blob = blob;
    this.reader = new FileReaderSync();
    this.first = null;
    this.latest = { start: -1, bytes: null };
  }

  // Bytes [from, to), or fewer: up to the end of from's window.
  read(from, to) {
    const start = from - (from % WINDOW);
    const bytes = this.window(start);
    return bytes.subarray(from - start, Math.min(to - start, bytes.length));
  }

  window(start) {
    if (start === 0 && this.first) return this.first;
    if (start === this.latest.start) return this.latest.bytes;
    const bytes = new Uint8Array(this.reader.readAsArrayBuffer(this.blob.slice(start, start + WINDOW)));
    if (start === 0) this.first = bytes;
    else this.latest = { start, bytes };
    return bytes;
  }
}

// Standard output handed on as it is written (the class table's rows, to
// be shown while the rest is computed) instead of kept.
class Streamed extends Fd {
  constructor(sink) {
    super();
    this.sink = sink;
  }

  fd_write(data) {
    this.sink(data);
    return { ret: wasi.ERRNO_SUCCESS, nwritten: data.byteLength };
  }
}

// Standard output or error: every byte written, in order.  Neither is a
// terminal to the module, so it writes its bytes unconverted.
class Collected extends Fd {
  constructor() {
    super();
    this.parts = [];
    this.size = 0;
  }

  fd_write(data) {
    this.parts.push(data.slice());
    this.size += data.byteLength;
    return { ret: wasi.ERRNO_SUCCESS, nwritten: data.byteLength };
  }

  bytes() {
    const out = new Uint8Array(this.size);
    let at = 0;
    for (const p of this.parts) {
      out.set(p, at);
      at += p.byteLength;
    }
    return out;
  }
}

// The arguments as bytes, so that a typed text reaches the module exactly
// as the console program would read it (code page 866, not UTF-8).
function argImports(self, args) {
  const mem = () => self.inst.exports.memory.buffer;
  return {
    args_sizes_get(argc, bufSize) {
      const view = new DataView(mem());
      view.setUint32(argc, args.length, true);
      view.setUint32(bufSize, args.reduce((n, a) => n + a.length + 1, 0), true);
      return wasi.ERRNO_SUCCESS;
    },
    args_get(argv, buf) {
      const view = new DataView(mem());
      const bytes = new Uint8Array(mem());
      for (const a of args) {
        view.setUint32(argv, buf, true);
        argv += 4;
        bytes.set(a, buf);
        bytes[buf + a.length] = 0;
        buf += a.length + 1;
      }
      return wasi.ERRNO_SUCCESS;
    },
  };
}

// Runs `module` once.  options: lines (Uint8Array each, line end included),
// or input (a Uint8Array or, in a worker, a Blob: the whole of standard
// input, then its end);
// stdout (a function given each piece written, which then is not kept);
// args (Uint8Array each, argv[0] first), env (strings NAME=value), files
// (name -> Uint8Array, the current directory's contents before the run).
// Result: { outcome: 'exit' | 'input' | 'trap', status, stdout, stderr,
//           files (name -> Uint8Array after the run), error }.
export async function runModule(module, { lines = [], input = null, stdout: sink = null, args = [], env = [], files = {} } = {}) {
  const stdin = input ? new WholeInput(input) : new TypedLines(lines);
  const stdout = sink ? new Streamed(sink) : new Collected();
  const stderr = new Collected();
  const contents = new Map(Object.entries(files).map(([name, data]) => [name, new File(data)]));
  const dir = new PreopenDirectory('.', contents);
  const shim = new WASI([], env, [stdin, stdout, stderr, dir], { debug: false });
  Object.assign(shim.wasiImport, argImports(shim, args));

  const result = { outcome: 'exit', status: 0, error: null };
  try {
    const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: shim.wasiImport });
    shim.inst = instance;
    instance.exports._start();
  } catch (e) {
    if (e instanceof WASIProcExit) {
      result.status = e.code;
    } else if (e instanceof InputWanted) {
      result.outcome = 'input';
      result.status = null;
    } else {
      result.outcome = 'trap';
      result.status = null;
      result.error = e;
    }
  }
  result.stdout = sink ? new Uint8Array(0) : stdout.bytes();
  result.stderr = stderr.bytes();
  result.files = {};
  for (const [name, entry] of dir.dir.contents) {
    if (entry instanceof File) result.files[name] = entry.data.slice();
  }
  return result;
}

// The class table and the study (tarvel-table, tarvel-diagram --vary) in a
// module that has no longjmp: a variant that stops ends the module after
// writing a line for its stop to the journal file that TARVEL_STOP_JOURNAL
// names, with exit status 75.  Run again on the same input with that
// journal, the module takes that variant's outcome from its line (exactly
// what the native build computes) and goes on to the next stop.  So the
// module runs until a run ends otherwise, one stop further each time.  The
// table on standard output goes on from the row where the stop came
// (platform/guard.h, resume_point): each run reads the header, seeks to
// where the run before stood and writes only what follows the run
// before's, so the command's output is every run's, in order, and a stop
// costs one run's start whatever the rows before it.  The table also
// gives way every PAUSE_EVERY rows (TARVEL_PAUSE_EVERY, a run that ends
// as at a stop with nothing stopped), and between two runs the worker
// returns to its event loop: a worker that is terminated then ends at
// once, where a browser waits seconds for one that never yields.
// `options` as runModule's (with input or args, and stdout to stream);
// the result is runModule's, with `runs`.  `onStop`, if given, hears of
// each journalled run: the journal so far (its last line the stop just
// met) and the runs made.
const JOURNAL = 'tarvel-stops.journal';
const JOURNALLED = 75;
const PAUSE_EVERY = 1000;

function joined(parts) {
  const all = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) all.set(p, at), (at += p.length);
  return all;
}

function same(a, b) {
  return a.length === b.length && a.every((x, i) => x === b[i]);
}

// A turn of the event loop, without the clamping of a nested setTimeout.
function yieldTurn() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

export async function runReplayingStops(module, options, onStop = null) {
  let journal = new Uint8Array(0);
  const stdout = [];
  const stderr = [];
  for (let runs = 1; ; runs++) {
    const r = await runModule(module, {
      ...options,
      env: [...(options.env ?? []), `TARVEL_STOP_JOURNAL=${JOURNAL}`, `TARVEL_PAUSE_EVERY=${PAUSE_EVERY}`],
      files: { ...options.files, [JOURNAL]: journal },
    });
    stdout.push(r.stdout);
    stderr.push(r.stderr);
    const now = r.files[JOURNAL];
    // Each journalled run journals a stop or a mark further on, so this
    // ends after at most one run per variant and pause, and one more.
    if (r.outcome === 'exit' && r.status === JOURNALLED && now && !same(now, journal)) {
      journal = now;
      onStop?.(journal, runs);
      await yieldTurn();
      continue;
    }
    delete r.files[JOURNAL];
    r.stdout = joined(stdout);
    r.stderr = joined(stderr);
    r.runs = runs;
    return r;
  }
}
