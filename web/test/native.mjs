// native.mjs - the Linux programs (the test build, build-tests/) as the
// reference for the page.
//
// consoleRun(lines) plays the console: it starts the Linux tarvel with a pipe
// for standard input and a file for standard output, and hands it one line
// at a time, each only once the program waits for it (blocked in a read of
// standard input, every earlier line taken).  The output written by then is
// what stood on a console screen before that line was typed, so the screen
// itself is rebuilt: the output up to each read, then the typed line and
// the line end the console echoes.  Lines left when the program ends are
// never read, so never echoed.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import { mkdtempSync, openSync, closeSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const BUILD = process.env.TARVEL_BUILD ?? new URL('../../build-tests', import.meta.url).pathname;
export const TARVEL = join(BUILD, 'tarvel');
export const TARVEL_DIAGRAM = join(BUILD, 'tarvel-diagram');

const WAIT_LIMIT_MS = 10000;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Code page 866 to text by glibc's iconv, a decoder of its own, not the
// page's.
export function cp866(bytes) {
  return execFileSync('iconv', ['-f', 'CP866', '-t', 'UTF-8'], { input: bytes }).toString('utf8');
}

// Text to code page 866, as a console on that code page hands it over.
function toCp866(text) {
  return execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP866'], { input: Buffer.from(text, 'utf8') });
}

// Bytes of standard input taken so far, or null once the process is gone.
function readChars(pid) {
  try {
    return Number(/rchar: (\d+)/.exec(readFileSync(`/proc/${pid}/io`, 'utf8'))[1]);
  } catch {
    return null;
  }
}

// In the read system call (number 0 on x86-64) on descriptor 0.
function blockedOnInput(pid) {
  try {
    return readFileSync(`/proc/${pid}/syscall`, 'utf8').startsWith('0 0x0 ');
  } catch {
    return false;
  }
}

// Resolves once the program waits for input with `taken` more bytes read
// than at `base`, or has ended: 'waiting' or 'ended'.
async function settle(child, ended, base, taken) {
  const deadline = Date.now() + WAIT_LIMIT_MS;
  while (Date.now() < deadline) {
    if (ended.done) return 'ended';
    const chars = readChars(child.pid);
    if (chars !== null && chars >= base + taken && blockedOnInput(child.pid)) {
      // Still in the same read a moment later: not on its way out of it.
      await sleep(2);
      if (blockedOnInput(child.pid) && readChars(child.pid) === chars) return 'waiting';
    }
    await sleep(2);
  }
  child.kill('SIGKILL');
  throw new Error('the Linux tarvel neither waited for input nor ended');
}

// lines: the typed lines, without line ends.  Result: { screen (the
// console's text, CR LF line ends), stdout (bytes), status, report (bytes,
// null if no file), read (how many lines it took) }.
export async function consoleRun(lines) {
  const dir = mkdtempSync(join(tmpdir(), 'tarvel-page-'));
  const outPath = join(dir, 'stdout');
  const out = openSync(outPath, 'w');
  const child = spawn(TARVEL, [], { cwd: dir, stdio: ['pipe', out, 'ignore'] });
  closeSync(out);
  const ended = { done: false, status: null };
  const exited = new Promise((resolve) => {
    child.on('exit', (code, signal) => {
      ended.done = true;
      ended.status = code ?? signal;
      resolve();
    });
  });
  child.stdin.on('error', () => {}); // lines offered after the end

  let screen = '';
  let shown = 0;
  let read = 0;
  let base = 0;
  let state = await settle(child, ended, 0, 0);
  for (const line of lines) {
    if (state === 'ended') break;
    const bytes = readFileSync(outPath);
    screen += cp866(bytes.subarray(shown)) + line + '\r\n';
    shown = bytes.length;
    base = readChars(child.pid);
    const typed = Buffer.concat([toCp866(line), Buffer.from('\r\n')]);
    child.stdin.write(typed);
    read += 1;
    state = await settle(child, ended, base, typed.length);
  }
  if (state !== 'ended') child.kill('SIGKILL');
  child.stdin.end();
  await exited;
  const stdout = readFileSync(outPath);
  screen += cp866(stdout.subarray(shown));
  const reportPath = join(dir, 'tarvel.out');
  const report = existsSync(reportPath) ? readFileSync(reportPath) : null;
  rmSync(dir, { recursive: true, force: true });
  return { screen, stdout, status: ended.status, report, read };
}

// The companion commands run in Russian, as the page runs them.
const RU = ['--lang', 'ru'];

// tarvel-diagram's figures for the four input texts: { status, json
// (bytes), message (its standard error, as text) }.
export function diagramJson(texts) {
  const r = spawnSync(TARVEL_DIAGRAM, [...RU, '--json', '--', ...texts], { stdio: ['ignore', 'pipe', 'pipe'] });
  return { status: r.status, json: r.stdout, message: r.stderr.toString('utf8').trim() };
}

// tarvel-diagram's picture for the four input texts, as the file it writes.
export function diagramSvg(texts) {
  const dir = mkdtempSync(join(tmpdir(), 'tarvel-page-svg-'));
  spawnSync(TARVEL_DIAGRAM, [...RU, '-o', 'tarvel.svg', '--', ...texts], { cwd: dir, stdio: 'ignore' });
  const svg = readFileSync(join(dir, 'tarvel.svg'));
  rmSync(dir, { recursive: true, force: true });
  return svg;
}

export const TARVEL_TABLE = join(BUILD, 'tarvel-table');

// tarvel-table on `input` (bytes) with `args` (without the byte-order mark
// unless --bom is among them, as the page's box asks): { status, out
// (bytes), message (standard error, as text) }.
export function tableRun(input, args = []) {
  const bom = args.includes('--bom') ? [] : ['--no-bom'];
  const r = spawnSync(TARVEL_TABLE, [...RU, ...bom, ...args], { input, stdio: ['pipe', 'pipe', 'pipe'], maxBuffer: 1 << 30 });
  return { status: r.status, out: r.stdout, message: r.stderr.toString('utf8').trim() };
}

// tarvel-diagram's study: its JSON and its picture for `vary`
// (NAME=FROM:TO:N) and the four input texts.
export function studyFiles(vary, texts) {
  const json = spawnSync(TARVEL_DIAGRAM, [...RU, '--json', '--vary', vary, '--', ...texts], { stdio: ['ignore', 'pipe', 'pipe'] });
  const dir = mkdtempSync(join(tmpdir(), 'tarvel-page-study-'));
  spawnSync(TARVEL_DIAGRAM, [...RU, '-o', 'study.svg', '--vary', vary, '--', ...texts], { cwd: dir, stdio: 'ignore' });
  const svg = readFileSync(join(dir, 'study.svg'));
  rmSync(dir, { recursive: true, force: true });
  return { status: json.status, json: json.stdout, svg };
}
