// serve.test.mjs - make serve's server: the site's files with their types,
// nothing beside or above the folder, on 127.0.0.1 only.
import { after, before, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../serve.mjs';

let dir;
let server;
let base;

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'tarvel-serve-'));
  const site = join(dir, 'site');
  mkdirSync(site);
  writeFileSync(join(site, 'index.html'), '<!DOCTYPE html>');
  writeFileSync(join(site, 'tarvel.wasm'), Buffer.from('0061736d01000000', 'hex'));
  writeFileSync(join(dir, 'secret.html'), 'beside the site');
  server = await serve(site, 0);
  base = `http://127.0.0.1:${server.address().port}`;
});

after(() => {
  server?.close();
  rmSync(dir, { recursive: true, force: true });
});

it('is bound to 127.0.0.1', () => {
  assert.equal(server.address().address, '127.0.0.1');
});

it('serves the site with the types a host gives them', async () => {
  for (const [path, type] of [
    ['/', 'text/html; charset=utf-8'],
    ['/index.html', 'text/html; charset=utf-8'],
    ['/tarvel.wasm', 'application/wasm'],
  ]) {
    const r = await fetch(base + path);
    assert.equal(r.status, 200, path);
    assert.equal(r.headers.get('content-type'), type, path);
  }
});

it('serves nothing outside the folder, nothing unknown, and only GET and HEAD', async () => {
  for (const [path, status] of [
    ['/%2e%2e/secret.html', 404],
    ['/..%2fsecret.html', 404],
    ['/missing.html', 404],
    ['/index.txt', 404],
    ['/%', 400],
  ]) {
    assert.equal((await fetch(base + path)).status, status, path);
  }
  assert.equal((await fetch(`${base}/`, { method: 'POST' })).status, 405);
});
