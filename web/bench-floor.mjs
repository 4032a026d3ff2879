// bench-floor.mjs - the floor the page's first prompt is held to: a page
// that only opens xterm.js (the same terminal, the same options) and writes
// one line, built beside the page as floor/index.html (one file, its script
// and styles inline, so it loads from disk and from the server alike).  It
// keeps the moment its line is on screen in window.floorTime, from the
// start of the navigation, as the page keeps its first prompt.
import { build } from 'esbuild';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

const ENTRY = `
import { Terminal } from '@xterm/xterm';
const term = new Terminal({ cols: 80, rows: 38, screenReaderMode: true, cursorBlink: false, scrollback: 1000,
  fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace', fontSize: 14,
  theme: { background: '#101418', foreground: '#e6e6e6' } });
term.open(document.getElementById('terminal'));
term.write('Вес самолета в кг Gs=', () => { window.floorTime = performance.now(); });
`;

export async function buildFloor(dir) {
  const common = { bundle: true, minify: true, write: false, charset: 'utf8', logLevel: 'warning', absWorkingDir: here };
  const js = await build({ ...common, stdin: { contents: ENTRY, resolveDir: here, loader: 'js' }, format: 'iife' });
  const css = await build({ ...common, stdin: { contents: "@import '@xterm/xterm/css/xterm.css';", resolveDir: here, loader: 'css' } });
  mkdirSync(dir, { recursive: true });
  writeFileSync(
    join(dir, 'index.html'),
    `<!DOCTYPE html><html lang="ru"><head><meta charset="utf-8"><title>xterm.js alone</title>` +
      `<style>${css.outputFiles[0].text}</style></head><body><div id="terminal"></div>` +
      `<script>${js.outputFiles[0].text}</script></body></html>`,
  );
  return join(dir, 'index.html');
}
