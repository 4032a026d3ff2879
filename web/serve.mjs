#!/usr/bin/env node
// serve.mjs - the site served as any static host serves it, on this
// machine only (127.0.0.1).
//
//   node web/serve.mjs DIR [PORT]     PORT 8017 unless given; 0 takes any free one
//
// Only files directly in DIR are served (the site has no folders), GET and
// HEAD only, with the types a host gives them.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { basename, extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

export function serve(dir, port = 0) {
  const server = createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end(); // a malformed escape
      return;
    }
    const name = path === '/' ? 'index.html' : path.slice(1);
    // A name with a folder in it, or "..", is none of the site's files.
    if (name !== basename(name) || name.startsWith('.') || !TYPES[extname(name)]) {
      res.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(join(dir, name));
      res.writeHead(200, { 'Content-Type': TYPES[extname(name)], 'Content-Length': body.length });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404).end();
    }
  });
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
