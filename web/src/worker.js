// worker.js - the page's work that can take longer than a frame, off its
// main thread: one run of a command module (the diagram), or a run that
// carries past every stop by running again with it journalled (the class
// table, the study).  The page ends a job at once by terminating the
// worker and starting a fresh one; a job itself has nothing to clean up.
//
// Message in:  { id, module (a WebAssembly.Module), options (runModule's;
//               options.input may be a File, read here as the module
//               asks for it, never on the page's thread), replay, rows
//               (standard output is a CSV table to stream back in
//               records) }, or { id, count: a Blob } (its lines).
// Messages out: { id, progress: { runs, evaluation } } after each stop
//               passed (evaluation: the last stop's, from the journal's
//               last line, counted from 0); with rows, { id, piece, size,
//               ends } as the table comes (RowStream); then { id, result }:
//               runModule's result, its error as text; for a count,
//               { id, result: { outcome: 'exit', lines } } (the Blob's
//               lines that hold text, for the table's progress).
import { runModule, runReplayingStops } from './wasi-run.js';

const latin1 = new TextDecoder('latin1');

// The journal's last line begins with the evaluation it journalled.
function lastEvaluation(journal) {
  const lines = latin1.decode(journal).split('\n').filter((l) => l !== '');
  const first = /^(\d+) /.exec(lines[lines.length - 1] ?? '');
  return first ? Number(first[1]) : null;
}

// The lines of a Blob that hold anything, as a CSV table's records are
// near enough for a progress and for slicing the table (a cell holding a
// line end is rare): CR LF, LF and CR each end one; in UTF-16 (its
// byte-order mark) by code units.  Read a piece at a time (an even size,
// so that no unit is cut), never whole.
const COUNT_PIECE = 1 << 20;

function linesWithText(blob) {
  const reader = new FileReaderSync();
  const start = new Uint8Array(reader.readAsArrayBuffer(blob.slice(0, 2)));
  const wide = start.length === 2 && ((start[0] === 0xff && start[1] === 0xfe) || (start[0] === 0xfe && start[1] === 0xff));
  const step = wide ? 2 : 1;
  const low = wide && start[0] === 0xfe ? 1 : 0; // where a unit's ASCII byte stands
  let lines = 0;
  let text = false;
  for (let at = wide ? 2 : 0; at < blob.size; at += COUNT_PIECE) {
    const bytes = new Uint8Array(reader.readAsArrayBuffer(blob.slice(at, at + COUNT_PIECE)));
    for (let i = 0; i + step <= bytes.length; i += step) {
      const b = bytes[i + low];
      const ascii = !wide || bytes[i + 1 - low] === 0;
      if (ascii && (b === 0x0a || b === 0x0d)) {
        if (text) lines++;
        text = false;
      } else {
        text = true;
      }
    }
  }
  return lines + (text ? 1 : 0);
}

// The table's bytes as the module writes them, handed to the page in
// pieces of about CHUNK bytes (or every FLUSH_MS, so that slow rows still
// show), each with the offsets where its records end (after their CR LF;
// a quoted cell may hold CR and LF, so quotes are followed).  A piece is a
// Blob, made here from the one buffer the pieces pass through: its bytes
// go to the browser's keeping at once, and neither thread of the page is
// left with a buffer to collect.  The page keeps the pieces as they are
// (they are the download) and finds a row by its offsets.
const CHUNK = 1 << 20;
const FLUSH_MS = 100;

class RowStream {
  constructor(id) {
    this.id = id;
    this.buffer = new Uint8Array(CHUNK);
    this.used = 0;
    this.offset = 0; // of buffer[0] in the whole table
    this.ends = [];
    this.quoted = false;
    this.cr = false;
    this.flushed = performance.now();
  }

  write(data) {
    for (let at = 0; at < data.length; ) {
      if (this.used === this.buffer.length) this.flush();
      const n = Math.min(data.length - at, this.buffer.length - this.used);
      this.scan(data, at, n);
      this.buffer.set(data.subarray(at, at + n), this.used);
      this.used += n;
      at += n;
    }
    if (performance.now() - this.flushed >= FLUSH_MS) this.flush();
  }

  // Records end at CR LF outside quotes; "" inside a quoted cell toggles
  // twice, which leaves it quoted.
  scan(data, at, n) {
    const base = this.offset + this.used - at;
    for (let i = at; i < at + n; i++) {
      const b = data[i];
      if (b === 0x22) this.quoted = !this.quoted;
      else if (b === 0x0a && this.cr && !this.quoted) this.ends.push(base + i + 1);
      this.cr = b === 0x0d;
    }
  }

  flush() {
    this.flushed = performance.now();
    if (this.used === 0 && this.ends.length === 0) return;
    const piece = new Blob([this.buffer.subarray(0, this.used)]);
    const ends = Float64Array.from(this.ends);
    postMessage({ id: this.id, piece, size: this.used, ends }, [ends.buffer]);
    this.offset += this.used;
    this.used = 0;
    this.ends = [];
  }
}

async function work({ id, module, options, replay, rows }) {
  let stream = null;
  if (rows) {
    stream = new RowStream(id);
    options = { ...options, stdout: (data) => stream.write(data) };
  }
  const result = replay
    ? await runReplayingStops(module, options, (journal, runs) => {
        postMessage({ id, progress: { runs, evaluation: lastEvaluation(journal) } });
      })
    : await runModule(module, options);
  stream?.flush();
  return result;
}

function buffersOf(result) {
  return [result.stdout, result.stderr, ...Object.values(result.files)].map((b) => b.buffer);
}

self.onmessage = async ({ data }) => {
  if (data.count) {
    let answer;
    try {
      answer = { outcome: 'exit', status: 0, lines: linesWithText(data.count) };
    } catch (e) {
      answer = { outcome: 'trap', status: null, error: String(e?.message ?? e), stdout: new Uint8Array(0), stderr: new Uint8Array(0), files: {} };
    }
    return postMessage({ id: data.id, result: answer });
  }
  let result;
  try {
    result = await work(data);
  } catch (e) {
    result = { outcome: 'trap', status: null, error: e, stdout: new Uint8Array(0), stderr: new Uint8Array(0), files: {} };
  }
  if (result.error) result.error = String(result.error?.message ?? result.error);
  postMessage({ id: data.id, result }, buffersOf(result));
};
