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
import { readFileSync } from 'node:fs';
import { basename } from 'node:path';

// Node announces node:wasi as experimental on standard error at its first
// use; the module's standard error is its own, so the notice is dropped.
process.removeAllListeners('warning');
const { WASI } = await import('node:wasi');

const [modulePath, ...args] = process.argv.slice(2);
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

// The current directory as "."; where it cannot be opened (it was removed
// while this process stood in it) the module gets no directory at all, and
// whatever it opens is not found, as for a native program there.
function makeWasi(preopens) {
  return new WASI({
    version: 'preview1',
    args: [basename(modulePath, '.wasm'), ...args],
    env: process.env,
    preopens,
    returnOnExit: true,
  });
}
let wasi;
try {
  wasi = makeWasi({ '.': '.' });
} catch (err) {
  if (err.code !== 'UVWASI_ENOENT') throw err;
  wasi = makeWasi({});
}

let instance;
try {
  // wasiImport rather than getImportObject(): Debian 12's Node 18 has only
  // the former.
  instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
} catch (err) {
  // Imports that node:wasi does not offer: not a WASI command module.
  process.stderr.write(`wasi-run: ${modulePath}: ${err.message}\n`);
  process.exit(127);
}

// process.stdin and process.stdout stay untouched while the module runs:
// Node would put a pipe behind them into non-blocking mode, and the
// module's blocking reads and writes on the same descriptors would then
// fail with EAGAIN.
let status;
try {
  status = wasi.start(instance);
} catch (err) {
  process.stderr.write(`wasi-run: ${basename(modulePath)}: trap: ${err.message}\n`);
  process.kill(process.pid, 'SIGABRT');
}
process.exitCode = status;
