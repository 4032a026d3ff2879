// worker.js - the page's work that can take longer than a frame, off its
// main thread: one run of a command module (the diagram), or a run that
// carries past every stop by running again with it journalled (the class
// table, the study).  The page ends a job at once by terminating the
// worker and starting a fresh one; a job itself has nothing to clean up.
//
// Message in:  { id, module (a WebAssembly.Module), options (runModule's),
//               replay, csv (the output is a CSV table: parse it here too) }
// Messages out: { id, progress: { runs, evaluation } } after each stop
//               passed (evaluation: the last stop's, from the journal's
//               last line, counted from 0), then { id, result }: runModule's
//               result, its error as text, and with csv its standard
//               output parsed (result.csv, parseCsv's).
import { parseCsv } from './csv.js';
import { runModule, runReplayingStops } from './wasi-run.js';

const latin1 = new TextDecoder('latin1');

// The journal's last line begins with the evaluation it journalled.
function lastEvaluation(journal) {
  const lines = latin1.decode(journal).split('\n').filter((l) => l !== '');
  const first = /^(\d+) /.exec(lines[lines.length - 1] ?? '');
  return first ? Number(first[1]) : null;
}

async function work({ id, module, options, replay }) {
  if (!replay) return runModule(module, options);
  return runReplayingStops(module, options, (journal, runs) => {
    postMessage({ id, progress: { runs, evaluation: lastEvaluation(journal) } });
  });
}

function buffersOf(result) {
  return [result.stdout, result.stderr, ...Object.values(result.files)].map((b) => b.buffer);
}

self.onmessage = async ({ data }) => {
  let result;
  try {
    result = await work(data);
  } catch (e) {
    result = { outcome: 'trap', status: null, error: e, stdout: new Uint8Array(0), stderr: new Uint8Array(0), files: {} };
  }
  if (result.error) result.error = String(result.error?.message ?? result.error);
  if (data.csv && result.outcome === 'exit' && result.status === 0) result.csv = parseCsv(new TextDecoder().decode(result.stdout));
  postMessage({ id: data.id, result }, buffersOf(result));
};
