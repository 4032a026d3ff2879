// serve.test.mjs - make serve's server: the site's files with their types,
// compressed where the client takes it, nothing beside or above the
// folder (a link out of it neither), on 127.0.0.1 only; and what clients
// that pipeline without end or stop reading cost it: a normal request is
// still answered within a second and the server stays under 150 MB.
// Loopback only; every loop and wait here is bounded.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { serve } from '../serve.mjs';

const SERVE = new URL('../serve.mjs', import.meta.url).pathname;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let dir;
let site;
let server;
let port;
const SCRIPT = Buffer.from('const answer = 42;\n'.repeat(500));

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'tarvel-serve-'));
  site = join(dir, 'site');
  mkdirSync(site);
  writeFileSync(join(site, 'index.html'), '<!DOCTYPE html>');
  writeFileSync(join(site, 'tarvel.wasm'), Buffer.from('0061736d01000000', 'hex'));
  writeFileSync(join(site, 'tarvel.js'), SCRIPT);
  writeFileSync(join(site, 'tarvel.js.gz'), gzipSync(SCRIPT));
  writeFileSync(join(site, 'tarvel.js.br'), brotliCompressSync(SCRIPT));
  // As large as the page's largest file, and one far larger than the
  // server keeps in memory and than the kernel buffers for a client that
  // does not read (on loopback about 1 MB a connection; a thousand of those
  // kept small, so that the machine's TCP memory stays far from its limit).
  writeFileSync(join(site, 'big.wasm'), randomBytes(256 << 10));
  writeFileSync(join(site, 'huge.wasm'), randomBytes(32 << 20));
  writeFileSync(join(dir, 'secret.html'), 'beside the site');
  symlinkSync(join(dir, 'secret.html'), join(site, 'outside.html'));
  symlinkSync('index.html', join(site, 'inside.html'));
  server = await serve(site, 0);
  port = server.address().port;
});

after(() => {
  server?.close();
  rmSync(dir, { recursive: true, force: true });
});

// One request with exactly these headers, the body as sent (not decoded).
function get(path, headers = {}, { method = 'GET', to = port } = {}) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: to, path, method, headers, agent: false }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.end();
  });
}

it('is bound to 127.0.0.1', () => {
  assert.equal(server.address().address, '127.0.0.1');
});

it('serves the site with the types a host gives them', async () => {
  for (const [path, type] of [
    ['/', 'text/html; charset=utf-8'],
    ['/index.html', 'text/html; charset=utf-8'],
    ['/tarvel.wasm', 'application/wasm'],
  ]) {
    const r = await get(path);
    assert.equal(r.status, 200, path);
    assert.equal(r.headers['content-type'], type, path);
  }
});

it('serves nothing outside the folder, nothing unknown, and only GET and HEAD', async () => {
  for (const [path, status] of [
    ['/%2e%2e/secret.html', 404],
    ['/..%2fsecret.html', 404],
    ['/outside.html', 404],
    ['/missing.html', 404],
    ['/index.txt', 404],
    ['/tarvel.js.br', 404],
    ['/%', 400],
  ]) {
    assert.equal((await get(path)).status, status, path);
  }
  assert.equal((await get('/', {}, { method: 'POST' })).status, 405);
  // A link that stays inside the folder is the file it names.
  assert.equal((await get('/inside.html')).body.toString(), '<!DOCTYPE html>');
});

it('sends the compressed file the client accepts, with Vary, and the file itself to any other', async () => {
  const decode = { br: brotliDecompressSync, gzip: gunzipSync, none: (b) => b };
  for (const [accept, coding] of [
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip;q=0.5', 'gzip'],
    ['*', 'br'],
    ['gzip;q=0, br;q=0', 'none'],
    ['identity', 'none'],
    [undefined, 'none'],
  ]) {
    const r = await get('/tarvel.js', accept === undefined ? {} : { 'Accept-Encoding': accept });
    assert.equal(r.status, 200, accept);
    assert.equal(r.headers['content-encoding'] ?? 'none', coding, accept);
    assert.equal(r.headers.vary, 'Accept-Encoding', accept);
    assert.equal(Number(r.headers['content-length']), r.body.length, accept);
    assert.ok(decode[coding](r.body).equals(SCRIPT), accept);
    const head = await get('/tarvel.js', accept === undefined ? {} : { 'Accept-Encoding': accept }, { method: 'HEAD' });
    assert.equal(head.body.length, 0);
    for (const h of ['content-encoding', 'content-length', 'content-type', 'vary']) assert.equal(head.headers[h], r.headers[h], `HEAD ${h}`);
  }
});

it('answers a range with the file\'s own bytes, whatever the client accepts', async () => {
  const size = SCRIPT.length;
  for (const [range, status, bytes] of [
    ['bytes=6-11', 206, [6, 11]],
    ['bytes=-5', 206, [size - 5, size - 1]],
    [`bytes=${size - 2}-`, 206, [size - 2, size - 1]],
    [`bytes=${size}-`, 416, null],
    ['bytes=0-1,4-5', 200, [0, size - 1]],
    ['lines=1-2', 200, [0, size - 1]],
  ]) {
    const r = await get('/tarvel.js', { Range: range, 'Accept-Encoding': 'br, gzip' });
    assert.equal(r.status, status, range);
    assert.equal(r.headers['content-encoding'], undefined, range);
    if (status === 416) assert.equal(r.headers['content-range'], `bytes */${size}`);
    else assert.ok(r.body.equals(SCRIPT.subarray(bytes[0], bytes[1] + 1)), range);
    if (status === 206) assert.equal(r.headers['content-range'], `bytes ${bytes[0]}-${bytes[1]}/${size}`);
  }
});

it('answers a hundred pipelined requests in their order, closing the connection after the last', async () => {
  const answers = await new Promise((resolve) => {
    const s = connect(port, '127.0.0.1');
    let text = '';
    s.on('data', (d) => (text += d.toString('latin1')));
    s.on('close', () => resolve(text));
    s.on('error', () => resolve(text));
    s.write(Array.from({ length: 100 }, (_, i) => `GET /${i % 2 ? 'index.html' : 'tarvel.wasm'} HTTP/1.1\r\nHost: x\r\n\r\n`).join(''));
    setTimeout(() => s.destroy(), 10000);
  });
  const heads = [...answers.matchAll(/HTTP\/1\.1 (\d+)[^]*?Content-Type: ([^\r]+)[^]*?\r\n\r\n/g)];
  assert.equal(heads.length, 100);
  heads.forEach((m, i) => {
    assert.equal(m[1], '200');
    assert.equal(m[2], i % 2 ? 'text/html; charset=utf-8' : 'application/wasm', `answer ${i}`);
  });
  assert.match(heads[99][0], /Connection: close/);
});

// A client that says `text` and then nothing, reading nothing; the time
// until the server has let it go (or `limit` ms, if it did not).
async function quietClient(at, text, limit) {
  const started = Date.now();
  const s = connect(at.address().port, '127.0.0.1', () => s.write(text));
  s.on('error', () => {});
  s.pause();
  const connections = () => new Promise((resolve) => at.getConnections((e, n) => resolve(e ? -1 : n)));
  while ((await connections()) === 0 && Date.now() - started < limit) await sleep(10);
  while ((await connections()) !== 0 && Date.now() - started < limit) await sleep(50);
  s.destroy();
  return Date.now() - started;
}

it('closes a client that stops halfway through its request, one that stops reading, one that says nothing', async () => {
  const quick = await serve(site, 0, { idleMs: 300, headersMs: 300 });
  try {
    for (const [text, what] of [
      ['GET / HTTP/1.1\r\nHost: x\r\n', 'halfway through its headers'],
      ['GET /huge.wasm HTTP/1.1\r\nHost: x\r\n\r\n', 'not reading'],
      ['', 'saying nothing'],
    ]) {
      assert.ok((await quietClient(quick, text, 5000)) < 3000, what);
    }
  } finally {
    quick.close();
  }
});

it('takes no more connections than its limit, and others again once they end', async () => {
  const small = await serve(site, 0, { connections: 5 });
  const to = small.address().port;
  const held = [];
  try {
    for (let i = 0; i < 5; i++) {
      const s = connect(to, '127.0.0.1');
      s.on('error', () => {});
      await new Promise((resolve) => s.once('connect', resolve));
      held.push(s);
    }
    // Accepted in their order, so the sixth finds the five counted.
    await assert.rejects(get('/', {}, { to }), 'a sixth is closed at once');
    for (const s of held) s.destroy();
    const connections = () => new Promise((resolve) => small.getConnections((e, n) => resolve(e ? -1 : n)));
    for (let i = 0; i < 100 && (await connections()) !== 0; i++) await sleep(20);
    assert.equal((await get('/', {}, { to })).status, 200);
  } finally {
    for (const s of held) s.destroy();
    small.close();
  }
});

describe('under clients that hold on', () => {
  let child;
  let childPort;

  before(async () => {
    child = spawn(process.execPath, [SERVE, site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    childPort = await new Promise((resolve, reject) => {
      child.stdout.once('data', (d) => resolve(Number(/:(\d+)\//.exec(String(d))[1])));
      child.once('exit', () => reject(new Error('serve.mjs ended')));
    });
  });
  after(() => child?.kill());

  const rssMB = () => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${child.pid}/status`, 'utf8'))[1]) / 1024;

  // Runs `load` while a normal client asks for the page every 100 ms and
  // the server's memory is read; the slowest answer and the largest RSS.
  async function watched(load) {
    const seen = { slowest: 0, rss: rssMB(), answers: 0 };
    let running = true;
    const probe = (async () => {
      while (running) {
        const started = Date.now();
        const r = await get('/', {}, { to: childPort });
        assert.equal(r.status, 200);
        seen.slowest = Math.max(seen.slowest, Date.now() - started);
        seen.rss = Math.max(seen.rss, rssMB());
        seen.answers += 1;
        await sleep(100);
      }
    })();
    try {
      await load();
    } finally {
      running = false;
      await probe;
    }
    seen.rss = Math.max(seen.rss, rssMB());
    return seen;
  }

  function assertSmall(seen, what) {
    console.log(`${what}: the slowest normal answer ${seen.slowest} ms of ${seen.answers}, the server at most ${seen.rss.toFixed(0)} MB`);
    assert.ok(seen.answers >= 1, `${what}: ${seen.answers} answers`);
    assert.ok(seen.slowest < 1000, `${what}: a normal request took ${seen.slowest} ms`);
    assert.ok(seen.rss < 150, `${what}: the server took ${seen.rss.toFixed(0)} MB`);
  }

  it('a client pipelining 10,000 requests, reading none of them, then closing', async () => {
    const seen = await watched(async () => {
      for (const path of ['/huge.wasm', '/tarvel.js']) {
        const s = connect(childPort, '127.0.0.1');
        s.on('error', () => {});
        s.pause();
        s.write(`GET ${path} HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\n\r\n`.repeat(10000));
        await sleep(1500);
        s.destroy();
      }
      await sleep(500);
    });
    assertSmall(seen, 'pipelining');
  });

  it('a client pipelining 10,000 requests and reading: ended, not answered without end', async () => {
    const seen = await watched(async () => {
      const s = connect(childPort, '127.0.0.1');
      s.on('error', () => {});
      s.resume();
      s.write('GET /tarvel.js HTTP/1.1\r\nHost: x\r\n\r\n'.repeat(10000));
      const closed = await new Promise((resolve) => {
        s.on('close', () => resolve(true));
        setTimeout(() => resolve(false), 10000);
      });
      s.destroy();
      assert.ok(closed, 'the server ended the connection');
    });
    assertSmall(seen, 'pipelining and reading');
  });

  it('20 clients that stop reading a file of 32 MB', async () => {
    const sockets = [];
    const seen = await watched(async () => {
      for (let i = 0; i < 20; i++) {
        const s = connect(childPort, '127.0.0.1', () => s.write('GET /huge.wasm HTTP/1.1\r\nHost: x\r\n\r\n'));
        s.on('error', () => {});
        s.pause();
        sockets.push(s);
      }
      await sleep(2000);
    });
    for (const s of sockets) s.destroy();
    assertSmall(seen, 'readers of a large file');
  });

  it('1,000 clients that stop reading the largest file of a page', async () => {
    const sockets = [];
    const seen = await watched(async () => {
      for (let i = 0; i < 1000; i++) {
        const s = connect(childPort, '127.0.0.1', () => s.write('GET /big.wasm HTTP/1.1\r\nHost: x\r\n\r\n'));
        s.on('error', () => {});
        s.pause();
        sockets.push(s);
        if (i % 100 === 99) await sleep(100);
      }
      await sleep(3000);
    });
    for (const s of sockets) s.destroy();
    assertSmall(seen, 'slow readers');
  });
});
