// jobs.js - a panel's worker (worker.js): jobs posted to it one after
// another, each answered with its result; stop() ends the work at once
// (the worker is terminated, and the next job gets a fresh one), and every
// job still open resolves as { outcome: 'stopped' }.
//
//   const jobs = new Jobs();
//   const r = await jobs.run(module, { args }, { replay: true, onProgress });
//   const t = await jobs.run(module, { input: file, args }, { replay: true, onRows });
//   const n = await jobs.count(file);      // { outcome: 'exit', lines }
//   jobs.stop();
//   onSubmit(form, () => panel.run());      // a form that never navigates
import { workerUrl } from './loader.js';

const nothing = () => ({ stdout: new Uint8Array(0), stderr: new Uint8Array(0), files: {} });
const STOPPED = { outcome: 'stopped', status: null, ...nothing() };

export class Jobs {
  constructor() {
    this.worker = null;
    this.open = new Map(); // id -> { resolve, onProgress, onRows }
    this.next = 1;
  }

  async start() {
    const worker = new Worker(await workerUrl());
    worker.onmessage = ({ data }) => this.answer(data);
    // A worker that could not load or that failed outside a job: every
    // open job ends as a fault, and the next gets a fresh worker.
    worker.onerror = (e) => {
      e.preventDefault();
      this.end({ outcome: 'trap', status: null, error: e.message || 'the worker failed', ...nothing() });
    };
    return worker;
  }

  answer(data) {
    const job = this.open.get(data.id);
    if (!job) return;
    if (data.progress) return job.onProgress?.(data.progress);
    if (!data.result) return job.onRows?.(data);
    this.open.delete(data.id);
    job.resolve(data.result);
  }

  // Runs `module` in the worker with runModule's `options` (or, with
  // replay, runReplayingStops's); resolves with its result.  With onRows
  // standard output is a CSV table that comes back as it is written:
  // onRows({ piece, size, ends }) (worker.js).
  run(module, options, { replay = false, onProgress = null, onRows = null } = {}) {
    return this.post({ module, options, replay, rows: onRows !== null }, { onProgress, onRows });
  }

  // The lines of `blob` that hold text (worker.js's count), or the
  // result of a stop or a fault.
  count(blob) {
    return this.post({ count: blob }, {});
  }

  async post(message, handlers) {
    const started = (this.worker ??= this.start());
    const worker = await started;
    if (this.worker !== started) return STOPPED; // stopped while it started
    const id = this.next++;
    return new Promise((resolve) => {
      this.open.set(id, { resolve, ...handlers });
      worker.postMessage({ id, ...message });
    });
  }

  end(result) {
    this.worker?.then((w) => w.terminate());
    this.worker = null;
    const open = [...this.open.values()];
    this.open.clear();
    for (const job of open) job.resolve(result);
  }

  // Ends every job at once.
  stop() {
    this.end(STOPPED);
  }
}

// A panel's form: its submit runs `action` in the page, never a navigation.
export function onSubmit(form, action) {
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    action();
  });
}
