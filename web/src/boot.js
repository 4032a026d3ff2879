// boot.js - the start of the one self-contained file: its data block holds
// the page's script, the worker's and the three modules, each
// gzip-compressed and base64 (a third of their size as plain text).  This
// reads the block once, leaves it for the page (window.tarvelFiles),
// inflates the page's script with the browser's own decompressor and runs
// it from a blob: URL.
import { inflate } from './loader.js';

const files = JSON.parse(document.getElementById('tarvel-files').textContent);
window.tarvelFiles = files;
inflate(files['tarvel.js'])
  .blob()
  .then((b) => {
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([b], { type: 'text/javascript;charset=utf-8' }));
    document.body.append(script);
  });
