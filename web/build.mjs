#!/usr/bin/env node
// build.mjs - the page, twice: a site of separate files and one
// self-contained file.
//
//   node web/build.mjs --modules DIR --out DIR
//
// DIR of --modules holds tarvel.wasm, tarvel-diagram.wasm and
// tarvel-table.wasm; --out gets
//   site/: index.html (its start script inline: it fetches tarvel.js and
//       tarvel.wasm, counting their bytes on the page), tarvel.js,
//       tarvel-worker.js, tarvel.css, the three
//       modules, the web manifest with its two icons and the service
//       worker sw.js that keeps them all for a visit without a network
//       (for any static host: every request goes to the page's own host),
//       and beside each but the icons its brotli and gzip forms NAME.br
//       and NAME.gz, for a host that sends those to a browser that takes them;
//   tarvel.html: the same page in one file, which works opened from disk,
//       where a page can fetch nothing: its styles inline, and its two
//       scripts and three modules gzip-compressed and base64 in one data
//       block, which a small start script inflates (about a third of their
//       plain size).  It needs no manifest and registers no worker.
// Each page's Content-Security-Policy lets it load nothing from any other
// place: the site only from its own origin, the single file nothing at all.
// The JavaScript is minified by esbuild.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { brotliCompressSync, constants as zlib, gzipSync } from 'node:zlib';
import { marked } from 'marked';
import { iconPng } from './icons.mjs';
import { readWordsTable, wordsPlugin } from './words-table.mjs';

const here = dirname(fileURLToPath(import.meta.url));
// The modules: one per command the project ships (cmake/commands.cmake).
const COMMANDS = /^set\(TARVEL_COMMANDS (.*)\)$/m.exec(readFileSync(join(here, '..', 'cmake', 'commands.cmake'), 'utf8'))[1].split(' ');
const MODULES = COMMANDS.map((c) => `${c}.wasm`);
const ICONS = [192, 512];

// Both pages: nothing by default; the modules compiled from bytes the page
// holds ('wasm-unsafe-eval'); inline styles for the terminal, which sets
// its own; pictures only from the page's own blob: URLs (and its icon).
function policy({ script, style, connect, worker, img, manifest }) {
  return [
    "default-src 'none'",
    `script-src ${script} 'wasm-unsafe-eval'`,
    `style-src ${style}`,
    ...(connect ? [`connect-src ${connect}`] : []),
    `worker-src ${worker}`,
    ...(manifest ? [`manifest-src ${manifest}`] : []),
    `img-src ${img}`,
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
}

// UTF-8 as it is: the page's Russian words escaped would take three times
// the bytes.
// The page's words come from the commands' table (words-table.mjs).
const COMMON = {
  bundle: true,
  minify: true,
  write: false,
  charset: 'utf8',
  legalComments: 'eof',
  logLevel: 'warning',
  target: ['es2022'],
  plugins: [wordsPlugin(join(dirname(fileURLToPath(import.meta.url)), '..'))],
};

async function script(entry, define = {}) {
  const out = await build({ ...COMMON, entryPoints: [join(here, 'src', entry)], format: 'iife', define });
  return out.outputFiles[0].text;
}

// The site's start script knows the sizes of what it fetches, for a
// browser that counts a compressed answer's bytes as inflated.
async function bundle(modules) {
  const css = await build({ ...COMMON, entryPoints: [join(here, 'src/page.css')], loader: { '.css': 'css' } });
  const js = await script('main.js');
  const sizes = { 'tarvel.js': Buffer.byteLength(js), 'tarvel.wasm': readFileSync(join(modules, 'tarvel.wasm')).length };
  return {
    js,
    worker: await script('worker.js'),
    boot: await script('boot.js'),
    siteBoot: await script('site-boot.js', { FIRST_SIZES: JSON.stringify(sizes) }),
    css: css.outputFiles[0].text,
  };
}

// The page's own words in its markup, @word:Name@ for the table's PageName,
// filled in here as HTML text, so that the page needs no script to show them.
const WORDS = readWordsTable(join(here, '..'));
const html = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

function pageWord(name) {
  const entry = WORDS[`Page${name}`];
  if (!entry) throw new Error(`index.html names @word:${name}@, which words/table.inc has not (Page${name})`);
  return html(entry.ru);
}

function fill(template, parts) {
  return template
    .replace(/@word:(\w+)@/g, (_, name) => pageWord(name))
    .replace(/@(CSP|HEAD|BODY|MODEL)@/g, (_, key) => parts[key] ?? '');
}

// docs/model.md, the model a student can follow by hand, as HTML for the
// page's fold; its links and pictures in the source tree lead nowhere from
// a page, so a link is left as its text and a picture as its description
// (the page draws the diagram itself, beside).
function modelHtml() {
  const rendered = marked.parse(readFileSync(join(here, '..', 'docs', 'model.md'), 'utf8'));
  return rendered
    .replace(/<a href="(?![a-z]+:)[^"]*">([\s\S]*?)<\/a>/g, '$1')
    .replace(/<img src="(?![a-z]+:)[^"]*" alt="([^"]*)"[^>]*>/g, '<em>$1</em>');
}

// Text placed inside a <script> or <style> element must not close it.
function inlinable(text, tag) {
  if (text.toLowerCase().includes(`</${tag}`)) throw new Error(`the bundle holds </${tag}: it cannot be inlined`);
  return text;
}

function manifest() {
  return JSON.stringify(
    {
      name: 'tarvel: нагрузка на основную стойку шасси',
      short_name: 'tarvel',
      lang: 'ru',
      start_url: './',
      scope: './',
      display: 'standalone',
      background_color: '#ffffff',
      theme_color: '#1d4ed8',
      icons: ICONS.map((n) => ({ src: `icon-${n}.png`, sizes: `${n}x${n}`, type: 'image/png', purpose: 'any' })),
    },
    null,
    2,
  );
}

// The service worker, given the site's files and a cache name that
// changes whenever one of them does.
async function serviceWorker(site, files) {
  const hash = createHash('sha256');
  for (const name of files) hash.update(name).update(readFileSync(join(site, name)));
  const cache = `tarvel-${hash.digest('hex').slice(0, 16)}`;
  return script('sw.js', { SITE_FILES: JSON.stringify(['./', ...files]), CACHE_NAME: JSON.stringify(cache) });
}

async function writeSite(values, template, parts) {
  const site = join(values.out, 'site');
  mkdirSync(site, { recursive: true });
  writeFileSync(join(site, 'tarvel.js'), parts.js);
  writeFileSync(join(site, 'tarvel-worker.js'), parts.worker);
  writeFileSync(join(site, 'tarvel.css'), parts.css);
  writeFileSync(join(site, 'manifest.webmanifest'), manifest());
  for (const n of ICONS) writeFileSync(join(site, `icon-${n}.png`), iconPng(n));
  for (const name of MODULES) copyFileSync(join(values.modules, name), join(site, name));
  writeFileSync(
    join(site, 'index.html'),
    fill(template, {
      // The start script inline (no request of its own before the two it
      // makes), by its hash; blob: for the page's script, which it runs
      // from the bytes it downloaded.
      CSP: policy({ script: `'self' 'sha256-${sha256(parts.siteBoot)}' blob:`, style: "'self' 'unsafe-inline'", connect: "'self'", worker: "'self'", img: "'self' blob:", manifest: "'self'" }),
      // The start script first in the head, so that its two downloads
      // start with the page's first bytes (a script after a stylesheet
      // would wait for that).
      HEAD:
        `<script>${inlinable(parts.siteBoot, 'script')}</script>\n` +
        '<link rel="stylesheet" href="tarvel.css">\n' +
        '<link rel="icon" href="icon-192.png" sizes="192x192" type="image/png">\n' +
        '<link rel="manifest" href="manifest.webmanifest">',
      BODY: '',
      MODEL: modelHtml(),
    }),
  );
  const files = ['index.html', 'tarvel.js', 'tarvel-worker.js', 'tarvel.css', 'manifest.webmanifest', ...ICONS.map((n) => `icon-${n}.png`), ...MODULES];
  writeFileSync(join(site, 'sw.js'), await serviceWorker(site, files));
  for (const name of [...files, 'sw.js']) if (!name.endsWith('.png')) precompress(join(site, name));
  return site;
}

const sha256 = (text) => createHash('sha256').update(text, 'utf8').digest('base64');

// NAME.br and NAME.gz beside NAME, for a host that sends them to a
// browser that takes them (serve.mjs does; docs/web-page.md): brotli at
// its best, gzip at 9, each only where it is smaller.  A file of the site
// changes only through this build, which writes both again after it.
function precompress(path) {
  const plain = readFileSync(path);
  const text = !path.endsWith('.wasm');
  const packed = {
    br: brotliCompressSync(plain, {
      params: {
        [zlib.BROTLI_PARAM_QUALITY]: zlib.BROTLI_MAX_QUALITY,
        [zlib.BROTLI_PARAM_MODE]: text ? zlib.BROTLI_MODE_TEXT : zlib.BROTLI_MODE_GENERIC,
        [zlib.BROTLI_PARAM_SIZE_HINT]: plain.length,
      },
    }),
    gz: gzipSync(plain, { level: 9 }),
  };
  for (const [suffix, bytes] of Object.entries(packed)) {
    if (bytes.length < plain.length) writeFileSync(`${path}.${suffix}`, bytes);
    else rmSync(`${path}.${suffix}`, { force: true });
  }
}

const packed = (bytes) => gzipSync(bytes, { level: 9 }).toString('base64');

function writeSingle(values, template, parts) {
  // What the first prompt needs, then the rest (loader.js).
  const first = {
    'tarvel.js': packed(Buffer.from(parts.js)),
    'tarvel-worker.js': packed(Buffer.from(parts.worker)),
    'tarvel.wasm': packed(readFileSync(join(values.modules, 'tarvel.wasm'))),
  };
  const later = {
    // The model's text, inflated when its fold is first opened (main.js).
    'model.html': packed(Buffer.from(modelHtml())),
    ...Object.fromEntries(MODULES.filter((name) => !(name in first)).map((name) => [name, packed(readFileSync(join(values.modules, name)))])),
  };
  const block = (id, files) => `<script id="${id}" type="application/json">${inlinable(JSON.stringify(files), 'script')}</script>`;
  const hash = sha256(parts.boot);
  const icon = `data:image/png;base64,${iconPng(32).toString('base64')}`;
  const out = join(values.out, 'tarvel.html');
  writeFileSync(
    out,
    fill(template, {
      // blob: for the inflated scripts, which only the page itself makes.
      CSP: policy({ script: `'sha256-${hash}' blob:`, style: "'unsafe-inline'", worker: 'blob:', img: 'blob: data:' }),
      HEAD: `<style>${inlinable(parts.css, 'style')}</style>\n<link rel="icon" href="${icon}" type="image/png">`,
      // After the markup, which the page's script may then use as soon as
      // it is inflated, with the second block still being parsed.
      BODY: `${block('tarvel-files', first)}\n<script>${inlinable(parts.boot, 'script')}</script>\n${block('tarvel-later', later)}`,
    }),
  );
  return out;
}

async function main() {
  const { values } = parseArgs({ options: { modules: { type: 'string' }, out: { type: 'string' } } });
  if (!values.modules || !values.out) {
    console.error('usage: node web/build.mjs --modules DIR --out DIR');
    process.exit(2);
  }
  const template = readFileSync(join(here, 'src/index.html'), 'utf8');
  const parts = await bundle(values.modules);
  const site = await writeSite(values, template, parts);
  const single = writeSingle(values, template, parts);
  console.log(`web: ${site}/ and ${single}`);
}

main().catch((e) => {
  console.error(`web/build.mjs: ${e.message}`);
  process.exit(1);
});
