#!/usr/bin/env node
// wasi-run.mjs MODULE.wasm [ARG...] - runs a WASI command module as if it
// were a native program, under Node's node:wasi:
//   - standard input, output and error are this process's own (a pipe, a
//     file or a terminal), read and written as the module asks, blocking;
//   - the current directory is open to the module as ".", and nothing
//     else of the file system is;
//   - the arguments follow the module's name (argv[0] is its base name
//     without .wasm, as a native program's would be), and the environment
//     is this process's;
//   - the module's exit status (proc_exit, or returning from main) is this
//     process's exit status.
// A trap (the module's abort, an access out of its memory) is told on
// standard error and ends this process with SIGABRT, as an abort ends a
// native program, so that nobody takes it for one of the program's own
// statuses.
//
//   node tools/wasi-run.mjs build-web/tarvel.wasm < input.txt
//
// With --replay-stops first, the module is tarvel-table or tarvel-diagram
// (the study), whose variants end the module at a stop and journal it
// (platform/guard.h): the module runs again on the same input, with the
// journal, until a run ends otherwise; what every run wrote, in order, and
// the last run's status are this process's.  Its standard input is read whole first (each run reads
// it again), the journal lives in a directory of its own, /.stops to the
// module, and the runs' output goes through files.
//
//   node tools/wasi-run.mjs --replay-stops build-web/tarvel-table.wasm < class.csv
import { closeSync, existsSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';

// Node announces node:wasi as experimental on standard error at its first
// use; the module's standard error is its own, so the notice is dropped.
process.removeAllListeners('warning');
const { WASI } = await import('node:wasi');

const replayStops = process.argv[2] === '--replay-stops';
const [modulePath, ...args] = process.argv.slice(replayStops ? 3 : 2);
if (modulePath === undefined) {
  process.stderr.write('usage: node wasi-run.mjs MODULE.wasm [ARG...]\n');
  process.exit(2);
}

let module;
try {
  module = await WebAssembly.compile(readFileSync(modulePath));
} catch (err) {
  process.stderr.write(`wasi-run: ${modulePath}: ${err.message}\n`);
  process.exit(127); // as a shell says of a program it cannot start
}

if (replayStops) {
  process.exitCode = replayingStops();
} else {
  process.exitCode = runOnce({});
}

// The current directory as "."; where it cannot be opened (it was removed
// while this process stood in it) the module gets no directory at all, and
// whatever it opens is not found, as for a native program there.
// `extra`: more preopens, the environment and the standard descriptors.
function makeWasi(extra, preopens) {
  return new WASI({
    version: 'preview1',
    args: [basename(modulePath, '.wasm'), ...args],
    env: extra.env ?? process.env,
    preopens: { ...preopens, ...extra.preopens },
    returnOnExit: true,
    ...(extra.stdio ?? {}),
  });
}

// One run of the module; its exit status.
function runOnce(extra) {
  let wasi;
  try {
    wasi = makeWasi(extra, { '.': '.' });
  } catch (err) {
    if (err.code !== 'UVWASI_ENOENT') throw err;
    wasi = makeWasi(extra, {});
  }
  let instance;
  try {
    // wasiImport rather than getImportObject(): Debian 12's Node 18 has only
    // the former.
    instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: wasi.wasiImport });
  } catch (err) {
    // Imports that node:wasi does not offer: not a WASI command module.
    process.stderr.write(`wasi-run: ${modulePath}: ${err.message}\n`);
    process.exit(127);
  }
  // process.stdin and process.stdout stay untouched while the module runs:
  // Node would put a pipe behind them into non-blocking mode, and the
  // module's blocking reads and writes on the same descriptors would then
  // fail with EAGAIN.
  try {
    return wasi.start(instance);
  } catch (err) {
    process.stderr.write(`wasi-run: ${basename(modulePath)}: trap: ${err.message}\n`);
    process.kill(process.pid, 'SIGABRT');
  }
}

// Runs until a run ends other than at a journalled stop (status 75 with the
// journal changed); every journalled run gets one stop further.  What each
// run wrote is kept, in order: a run that goes on from the stop before
// (platform/guard.h, resume_point) writes only what follows it.
function replayingStops() {
  const JOURNALLED = 75;
  // Each instance holds a memory whose address space V8 reserves whole;
  // runs one after another in a loop give the collector no chance to
  // free the ones before, and Node aborts after about ten.  So each run
  // starts with a collection.
  setFlagsFromString('--expose-gc');
  const collect = runInNewContext('gc');
  const dir = mkdtempSync(join(tmpdir(), 'wasi-run-stops-'));
  try {
    writeFileSync(join(dir, 'stdin'), readFileSync(0));
    const journal = join(dir, 'journal');
    const env = { ...process.env, TARVEL_STOP_JOURNAL: '/.stops/journal' };
    const kept = { stdout: [], stderr: [] };
    for (let last = Buffer.alloc(0); ; ) {
      collect();
      const fds = ['stdin', 'stdout', 'stderr'].map((name, k) => openSync(join(dir, name), k === 0 ? 'r' : 'w'));
      let status;
      try {
        status = runOnce({ env, preopens: { '/.stops': dir }, stdio: { stdin: fds[0], stdout: fds[1], stderr: fds[2] } });
      } finally {
        fds.forEach((fd) => closeSync(fd));
      }
      for (const name of ['stdout', 'stderr']) kept[name].push(readFileSync(join(dir, name)));
      const now = existsSync(journal) ? readFileSync(journal) : Buffer.alloc(0);
      if (status === JOURNALLED && !now.equals(last)) {
        last = now;
        continue;
      }
      writeSync(1, Buffer.concat(kept.stdout));
      writeSync(2, Buffer.concat(kept.stderr));
      return status;
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
