#!/usr/bin/env node
// build.mjs - the page, twice: a site of separate files and one
// self-contained file.
//
//   node web/build.mjs --modules DIR --out DIR
//
// DIR of --modules holds tarvel.wasm, tarvel-diagram.wasm and
// tarvel-table.wasm; --out gets
//   site/index.html, site/tarvel.js, site/tarvel.css and the three modules
//       (for any static host: every request goes to the page's own host);
//   tarvel.html: the same page with its script, styles and modules inside
//       (the modules base64 in a JSON data block), which works opened from
//       disk, where a page can fetch nothing.
// Each page's Content-Security-Policy lets it load nothing from any other
// place: the site only from its own origin, the single file nothing at all.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const here = dirname(fileURLToPath(import.meta.url));
const MODULES = ['tarvel.wasm', 'tarvel-diagram.wasm', 'tarvel-table.wasm'];

// Both pages: nothing by default; the modules compiled from bytes the page
// holds ('wasm-unsafe-eval'); inline styles for the terminal, which sets
// its own; pictures only from the page's own blob: URLs.
function policy({ script, style, connect }) {
  return [
    "default-src 'none'",
    `script-src ${script} 'wasm-unsafe-eval'`,
    `style-src ${style}`,
    ...(connect ? [`connect-src ${connect}`] : []),
    'img-src blob:',
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
}

async function bundle() {
  const common = { bundle: true, minify: true, write: false, legalComments: 'eof', logLevel: 'warning' };
  const js = await build({
    ...common,
    entryPoints: [join(here, 'src/main.js')],
    format: 'iife',
    target: ['es2020'],
  });
  const css = await build({ ...common, entryPoints: [join(here, 'src/page.css')], loader: { '.css': 'css' } });
  return { js: js.outputFiles[0].text, css: css.outputFiles[0].text };
}

function fill(template, parts) {
  return template.replace(/@(CSP|STYLE|MODULES|SCRIPT)@/g, (_, key) => parts[key]);
}

// Text placed inside a <script> or <style> element must not close it.
function inlinable(text, tag) {
  if (text.toLowerCase().includes(`</${tag}`)) throw new Error(`the bundle holds </${tag}: it cannot be inlined`);
  return text;
}

async function main() {
  const { values } = parseArgs({ options: { modules: { type: 'string' }, out: { type: 'string' } } });
  if (!values.modules || !values.out) {
    console.error('usage: node web/build.mjs --modules DIR --out DIR');
    process.exit(2);
  }
  const template = readFileSync(join(here, 'src/index.html'), 'utf8');
  const { js, css } = await bundle();
  const site = join(values.out, 'site');
  mkdirSync(site, { recursive: true });

  writeFileSync(join(site, 'tarvel.js'), js);
  writeFileSync(join(site, 'tarvel.css'), css);
  for (const name of MODULES) copyFileSync(join(values.modules, name), join(site, name));
  writeFileSync(
    join(site, 'index.html'),
    fill(template, {
      CSP: policy({ script: "'self'", style: "'self' 'unsafe-inline'", connect: "'self'" }),
      // The console program's module is fetched while the script loads.
      STYLE:
        '<link rel="stylesheet" href="tarvel.css">\n' +
        '<link rel="preload" href="tarvel.wasm" as="fetch" type="application/wasm" crossorigin>',
      MODULES: '',
      SCRIPT: '<script src="tarvel.js"></script>',
    }),
  );

  const modules = Object.fromEntries(
    MODULES.map((name) => [name, readFileSync(join(values.modules, name)).toString('base64')]),
  );
  const hash = createHash('sha256').update(js, 'utf8').digest('base64');
  writeFileSync(
    join(values.out, 'tarvel.html'),
    fill(template, {
      CSP: policy({ script: `'sha256-${hash}'`, style: "'unsafe-inline'" }),
      STYLE: `<style>${inlinable(css, 'style')}</style>`,
      MODULES: `<script id="tarvel-modules" type="application/json">${JSON.stringify(modules)}</script>`,
      SCRIPT: `<script>${inlinable(js, 'script')}</script>`,
    }),
  );
  console.log(`web: ${site}/ and ${join(values.out, 'tarvel.html')}`);
}

main().catch((e) => {
  console.error(`web/build.mjs: ${e.message}`);
  process.exit(1);
});
