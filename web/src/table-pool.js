// table-pool.js - the class table computed in slices over several workers.
// The module's arithmetic is its own software-extended one, so a faculty's
// table takes one worker many times the command's time; rows are
// independent, so a slice of them a worker gives that time divided.
//
// Each worker runs the module on the whole file with
// TARVEL_TABLE_RECORDS=FROM-UNTIL (docs/web-build.md): it reads every
// record before FROM without computing it, so that the encoding, the
// byte-order mark, the header's separator, quoted line ends and the lines
// that reasons name are the whole file's, then computes [FROM, UNTIL) and
// writes their rows, the header only where FROM is 0.  The slices' outputs
// joined in order are the command's bytes.  The slices are cut by the
// file's lines (a record may span several, so a later slice may be
// shorter, or empty: its bounds are counts of records, always whole ones).
// A slice's stops are its own worker's runs (runReplayingStops), and
// stop() ends every worker at once.
//
//   const pool = new TablePool();
//   const r = await pool.run(module, file, args, { onLines, onComputed, onRows });
//   //   onLines(n) once: the file's lines that hold text
//   //   onComputed(records) as rows come: records written by every slice
//   //   onRows({ piece, size, ends }) in the output's order (ends in the whole)
//   //   r: runModule's result (the first slice's to fail, the others then
//      ended), r.slices
//   pool.stop();
import { Jobs } from './jobs.js';

// A core left to the page's own thread, and at most three workers: each
// worker costs the tab about 55 MB while it computes (its heap, its
// module's runs, the pieces it hands on), and with four a faculty's file
// took the tab past 300 MB for a tenth less time (docs/performance.md).
export const POOL_SIZE = Math.max(1, Math.min((globalThis.navigator?.hardwareConcurrency ?? 2) - 1, 3));
// A slice is worth its worker's start from this many rows on.
const FEWEST_ROWS = 2000;

// Record counts [from, until) of `slices` slices of about `records` each;
// the last one to the end, whatever is there.
export function sliceBounds(records, slices) {
  return Array.from({ length: slices }, (_, k) => ({
    from: Math.floor((k * records) / slices),
    until: k === slices - 1 ? null : Math.floor(((k + 1) * records) / slices),
  }));
}

export class TablePool {
  constructor(size = POOL_SIZE) {
    this.jobs = Array.from({ length: size }, () => new Jobs());
  }

  stop() {
    for (const j of this.jobs) j.stop();
  }

  async run(module, input, args, { onLines, onComputed, onRows }) {
    const blob = input instanceof Blob ? input : new Blob([input]);
    const counted = await this.jobs[0].count(blob);
    if (counted.outcome !== 'exit') return counted;
    onLines(counted.lines);
    const records = Math.max(0, counted.lines - 1);
    const slices = Math.max(1, Math.min(this.jobs.length, Math.floor(records / FEWEST_ROWS)));
    const join = new Joined(slices, onRows);
    const written = new Array(slices).fill(0);
    let failed = null;
    const results = await Promise.all(
      sliceBounds(records, slices).map(({ from, until }, k) => {
        const env = slices === 1 ? [] : [`TARVEL_TABLE_RECORDS=${from}-${until ?? ''}`];
        const onSliceRows = (m) => {
          written[k] += m.ends.length;
          onComputed(written.reduce((a, b) => a + b, 0));
          join.add(k, m);
        };
        return this.jobs[k].run(module, { input: blob, args, env }, { replay: true, onRows: onSliceRows }).then((r) => {
          join.done(k);
          // A slice that fails fails the table: the others end at once.
          if (failed === null && r.outcome !== 'stopped' && (r.outcome !== 'exit' || r.status !== 0)) {
            failed = r;
            this.stop();
          }
          return r;
        });
      }),
    );
    return { ...(failed ?? results.find((r) => r.outcome === 'stopped') ?? results[results.length - 1]), slices };
  }
}

// The slices' pieces handed on in the output's order: a later slice's
// wait (as Blobs, outside the page's memory) until every slice before it
// is done; each piece's ends are moved by the slices' bytes before it.
class Joined {
  constructor(slices, onRows) {
    this.onRows = onRows;
    this.waiting = Array.from({ length: slices }, () => []);
    this.finished = new Array(slices).fill(false);
    this.current = 0;
    this.size = 0; // handed on so far
    this.base = 0; // where the current slice's output begins
  }

  add(k, m) {
    if (k === this.current) this.deliver(m);
    else this.waiting[k].push(m);
  }

  // A slice's ends count from its own output's start.
  deliver({ piece, size, ends }) {
    const base = this.base;
    this.size += size;
    this.onRows({ piece, size, ends: base === 0 ? ends : ends.map((e) => e + base) });
  }

  done(k) {
    this.finished[k] = true;
    while (this.current < this.finished.length && this.finished[this.current]) {
      this.current++;
      this.base = this.size;
      for (const m of this.waiting[this.current] ?? []) this.deliver(m);
      if (this.current < this.waiting.length) this.waiting[this.current] = [];
    }
  }
}
