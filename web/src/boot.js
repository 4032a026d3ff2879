// boot.js - the start of the one self-contained file: its data block holds
// the page's script, the worker's and the three modules, each
// gzip-compressed and base64 (a third of their size as plain text).  This
// reads the block once, leaves it for the page (window.tarvelFiles),
// inflates the page's script with the browser's own decompressor and runs
// it from a blob: URL.
import { inflate } from './loader.js';

const files = JSON.parse(document.getElementById('tarvel-files').textContent);
window.tarvelFiles = files;
// The console program's module is inflated and compiled meanwhile: the
// first prompt waits on it.
window.tarvelEarly = { 'tarvel.wasm': inflate(files['tarvel.wasm']).arrayBuffer().then((b) => WebAssembly.compile(b)) };
const parsed = new Promise((resolve) => {
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', resolve, { once: true });
  else resolve();
});
// The page's script runs once the page is parsed, as the site's at its end does.
Promise.all([inflate(files['tarvel.js']).blob(), parsed]).then(([b]) => {
  const script = document.createElement('script');
  script.src = URL.createObjectURL(new Blob([b], { type: 'text/javascript;charset=utf-8' }));
  document.body.append(script);
});
