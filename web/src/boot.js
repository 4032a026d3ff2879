// boot.js - the start of the one self-contained file.  After the page's
// markup come two data blocks, each part gzip-compressed and base64 (a
// third of its size as plain text): first what the first prompt needs
// (the page's script, the worker's, the console program's module), then
// this script, then the rest (the other modules, the model's text), which
// the parser reads while the first prompt is being made.  This reads the
// first block, leaves it for the page (window.tarvelFiles; the loader adds
// the second when it needs it), and runs the page's script, inflated by
// the browser's own decompressor, from a blob: URL: the markup above is
// parsed, so it need not wait for the end of the file.
import { inflate } from './loader.js';

const files = JSON.parse(document.getElementById('tarvel-files').textContent);
window.tarvelFiles = files;
// The console program's module is inflated and compiled meanwhile: the
// first prompt waits on it.
window.tarvelEarly = { 'tarvel.wasm': inflate(files['tarvel.wasm']).arrayBuffer().then((b) => WebAssembly.compile(b)) };
inflate(files['tarvel.js'])
  .blob()
  .then((b) => {
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([b], { type: 'text/javascript;charset=utf-8' }));
    document.body.append(script);
  });
