#!/usr/bin/env node
// serve.mjs - the site served as any static host serves it, on this
// machine only (127.0.0.1).
//
//   node web/serve.mjs DIR [PORT]     PORT 8017 unless given; 0 takes any free one
//
// Only files directly in DIR are served (the site has no folders), GET and
// HEAD only, with the types a host gives them.  A name whose real path
// (its symbolic links followed) is not a regular file directly in DIR's
// real folder is not found: a link inside the site to a file elsewhere
// serves nothing.
//
// Compressed where the client takes it: NAME.br or NAME.gz beside NAME (the
// page's build writes both) is sent with its Content-Encoding when the
// request's Accept-Encoding accepts it, brotli before gzip, and every answer
// for such a file says Vary: Accept-Encoding.  A request with a Range gets
// the file itself, so that its bytes are the file's bytes (one range of
// them, 206, or 416 past the end); several ranges are answered whole.
//
// What one client may hold is bounded, so that clients that stop reading,
// pipeline without end or never finish a request cannot make the server
// grow or stall the others:
// - each file is sent at the pace the client reads it, a block at a time
//   from the one copy of it in memory (nothing is copied for a client);
// - one request of a connection is answered at a time, and a connection
//   gets at most `requests` of them (then it is closed);
// - at most `connections` at once (beyond, a new one is closed at once);
// - a connection is closed after `idleMs` without a byte going either way,
//   a request whose headers take more than `headersMs`, and an answer that
//   takes more than `answerMs` in all (LIMITS below).
import { createServer } from 'node:http';
import { closeSync, constants, fstatSync, openSync, read, readFileSync, realpathSync } from 'node:fs';
import { realpath } from 'node:fs/promises';
import { basename, dirname, extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const readAt = promisify(read);

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Encodings in the order they are preferred, and the suffix of their files.
const ENCODINGS = [
  ['br', '.br'],
  ['gzip', '.gz'],
];

// The defaults; serve()'s third argument changes them for that server.
const LIMITS = {
  connections: 2000,
  requests: 100,
  idleMs: 10_000,
  headersMs: 10_000,
  answerMs: 120_000,
};
// What is handed to a client's socket at a time: small, so that a turn of
// the event loop, which writes a block to every client ready for one, stays
// short however many there are.
const BLOCK = 16 * 1024;
// Files up to this size are kept in memory once read; larger ones (none
// of the page's) are read from the disk for each client, a block at a time.
const KEPT_AT_MOST = 8 << 20;

// The encodings an Accept-Encoding header accepts (q above 0), as a set.
function accepted(header) {
  const codings = new Set();
  for (const part of (header ?? '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q\s*=\s*([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (name && !(q && Number(q[1]) === 0)) codings.add(name);
  }
  if (codings.has('*')) for (const [name] of ENCODINGS) codings.add(name);
  return codings;
}

// One range of a file of `size` bytes: { start, end } (inclusive), null for
// none to honour (absent, malformed or several: the whole file), or
// 'unsatisfiable'.
function byteRange(header, size) {
  const m = /^bytes=(\d*)-(\d*)$/.exec((header ?? '').trim());
  if (!m || (m[1] === '' && m[2] === '')) return null;
  if (m[1] === '') {
    const suffix = Number(m[2]);
    return suffix === 0 || size === 0 ? 'unsatisfiable' : { start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(m[1]);
  const end = m[2] === '' ? size - 1 : Math.min(Number(m[2]), size - 1);
  if (m[2] !== '' && Number(m[2]) < start) return null;
  return start >= size ? 'unsatisfiable' : { start, end };
}

// The regular file `name` directly in the real folder `root`: { bytes,
// size, mtimeMs }, read once and kept while it stays the same file (its
// inode, size and time), or for a file larger than KEPT_AT_MOST { fd,
// size, mtimeMs }, open for the caller to stream and close; null when it
// is not there or its real path lies elsewhere.  Opened without following
// a link, so that it is the file whose real path was checked.  Every
// client is sent slices of the one copy: a client that does not read
// holds no bytes of its own, and the disk is read once a file, not once a
// block a client.
// The look-up is synchronous (a few system calls on a local folder,
// answered from the kernel's cache), so that an answer takes one turn of
// the event loop instead of one a step.
function fileInside(root, name, kept) {
  let fd = -1;
  try {
    const real = realpathSync(join(root, name));
    if (dirname(real) !== root) return null;
    fd = openSync(real, constants.O_RDONLY | constants.O_NOFOLLOW);
    const info = fstatSync(fd);
    if (!info.isFile()) return null;
    if (info.size > KEPT_AT_MOST) {
      const open = { fd, size: info.size, mtimeMs: info.mtimeMs };
      fd = -1; // the caller's now
      return open;
    }
    const key = `${info.ino}:${info.size}:${info.mtimeMs}`;
    if (kept.get(real)?.key !== key) {
      const bytes = readFileSync(fd); // as it is now, should it have changed since
      kept.set(real, { key, bytes, size: bytes.length, mtimeMs: info.mtimeMs });
    }
    return kept.get(real);
  } catch {
    return null; // not there, not readable, or a link: none of the site's files
  } finally {
    if (fd >= 0) closeSync(fd);
  }
}

// The variant to send: the compressed file the client accepts, not older
// than the file itself, or the file; its encoding (null for none).
function chooseVariant(root, name, req, kept) {
  const plain = fileInside(root, name, kept);
  if (!plain || req.headers.range !== undefined) return plain && { ...plain, coding: null };
  const codings = accepted(req.headers['accept-encoding']);
  for (const [coding, suffix] of ENCODINGS) {
    if (!codings.has(coding)) continue;
    const packed = fileInside(root, name + suffix, kept);
    if (packed && packed.mtimeMs >= plain.mtimeMs) {
      if (plain.fd !== undefined) closeSync(plain.fd);
      return { ...packed, coding };
    }
    if (packed?.fd !== undefined) closeSync(packed.fd);
  }
  return { ...plain, coding: null };
}

// Hands `chunk` to the client's socket: true once the socket has taken it,
// false if the client went away first.  The next block waits for that, so
// a connection holds one block at most, whatever its client does.
function written(res, chunk) {
  return new Promise((resolve) => {
    if (res.destroyed) return resolve(false);
    const gone = () => resolve(false);
    res.once('close', gone);
    res.write(chunk, (e) => {
      res.off('close', gone);
      resolve(!e);
    });
  });
}

// Sends `bytes` (a kept file's, shared by every client) a block at a time.
async function sendKept(res, bytes) {
  for (let at = 0; at < bytes.length; at += BLOCK) {
    if (!(await written(res, bytes.subarray(at, at + BLOCK)))) return;
  }
  res.end();
}

// Sends bytes start..end of the open file `fd`, reading each block into
// the connection's one buffer once the block before it has been taken.
async function sendFromDisk(res, fd, start, end) {
  const block = Buffer.allocUnsafeSlow(BLOCK);
  for (let at = start; at <= end; ) {
    const { bytesRead } = await readAt(fd, block, 0, Math.min(BLOCK, end + 1 - at), at);
    // A file cut short meanwhile: less than was announced, so no answer.
    if (bytesRead === 0) return res.destroy();
    if (!(await written(res, block.subarray(0, bytesRead)))) return;
    at += bytesRead;
  }
  res.end();
}

function headersOf(name, variant, range) {
  const size = variant.size;
  const headers = { 'Content-Type': TYPES[extname(name)], 'Content-Length': size, Vary: 'Accept-Encoding' };
  if (variant.coding) headers['Content-Encoding'] = variant.coding;
  else headers['Accept-Ranges'] = 'bytes';
  if (range) {
    headers['Content-Length'] = range.end - range.start + 1;
    headers['Content-Range'] = `bytes ${range.start}-${range.end}/${size}`;
  }
  return headers;
}

// The site's name of a request path, or null for none of its files.
function siteName(url) {
  const path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  const name = path === '/' ? 'index.html' : path.slice(1);
  // A name with a folder in it, or "..", is none of the site's files.
  return name !== basename(name) || name.startsWith('.') || !TYPES[extname(name)] ? null : name;
}

async function answer(root, kept, req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') return res.writeHead(405, { Allow: 'GET, HEAD' }).end();
  let name;
  try {
    name = siteName(req.url);
  } catch {
    return res.writeHead(400).end(); // a malformed escape
  }
  const variant = name && chooseVariant(root, name, req, kept);
  if (!variant) return res.writeHead(404).end();
  const streamed = variant.fd !== undefined;
  try {
    const size = variant.size;
    const range = variant.coding ? null : byteRange(req.headers.range, size);
    if (range === 'unsatisfiable') return res.writeHead(416, { 'Content-Range': `bytes */${size}` }).end();
    res.writeHead(range ? 206 : 200, headersOf(name, variant, range));
    if (req.method === 'HEAD' || size === 0) return res.end();
    const { start = 0, end = size - 1 } = range ?? {};
    if (!streamed) return await sendKept(res, variant.bytes.subarray(start, end + 1));
    return await sendFromDisk(res, variant.fd, start, end);
  } finally {
    if (streamed) closeSync(variant.fd);
  }
}

// Answers a connection's requests one after another: a request waits
// until the one before it is answered (or its connection is gone) before
// anything is looked up for it.  The last request a connection may make
// is answered with Connection: close.  A client that pipelines beyond
// that has its connection ended at once, answers and all: what it sent is
// parsed a read at a time, thousands of requests, which would otherwise
// wait in memory for a client that need not read a single answer.
function inTurn(root, limits) {
  const turns = new WeakMap();
  const kept = new Map();
  return (req, res) => {
    const socket = req.socket;
    const turn = turns.get(socket) ?? { count: 0, done: Promise.resolve() };
    turns.set(socket, turn);
    if (++turn.count > limits.requests) return socket.destroy();
    if (turn.count === limits.requests) res.shouldKeepAlive = false;
    turn.done = turn.done.then(async () => {
      if (socket.destroyed) return;
      const deadline = setTimeout(() => socket.destroy(), limits.answerMs);
      try {
        await answer(root, kept, req, res);
      } catch {
        res.destroy();
      } finally {
        clearTimeout(deadline);
      }
    });
  };
}

export async function serve(dir, port = 0, given = {}) {
  const limits = { ...LIMITS, ...given };
  const root = await realpath(dir);
  const server = createServer(
    {
      requestTimeout: limits.headersMs,
      headersTimeout: limits.headersMs,
      connectionsCheckingInterval: Math.min(1000, limits.headersMs),
    },
    inTurn(root, limits),
  );
  server.maxConnections = limits.connections;
  server.keepAliveTimeout = Math.min(5000, limits.idleMs);
  server.setTimeout(limits.idleMs, (socket) => socket.destroy());
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir, port = '8017'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node web/serve.mjs DIR [PORT]');
    process.exit(2);
  }
  serve(dir, Number(port)).then(
    (server) => {
      console.log(`tarvel: http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
    },
    (e) => {
      console.error(`serve.mjs: ${e.message}`);
      process.exit(1);
    },
  );
}
