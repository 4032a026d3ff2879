// site-boot.js - the start of the served site: the page's script and the
// console program's module, which the first prompt waits on, downloaded
// side by side, their bytes counted on the loading line in the terminal's
// place as they come; then the page's script run from a blob: URL of the
// bytes it came as (a second request for it could not be told from the
// cache's answer nor counted).  The module is compiled meanwhile and left
// for the page (window.tarvelEarly, as boot.js does for the one file).
//
// It runs first in the page's head, so that the downloads start with the
// page's first bytes; the line is looked up as the bytes come, and the
// page's script runs once the markup is parsed.
//
// The line's words are the page's, from its markup (data-progress,
// data-bytes, data-failed, with {loaded} {total} {percent} and {message}
// places), so
// that this small script carries no table of words.
import { download } from './loader.js';

/* global FIRST_SIZES */
const line = () => document.getElementById('console-loading');
const FIRST = ['tarvel.js', 'tarvel.wasm'];
// Their sizes as the build wrote them (uncompressed), from the build.
const SIZES = FIRST_SIZES;
const seen = Object.fromEntries(FIRST.map((name) => [name, { loaded: 0, total: 0 }]));

const kb = (n) => Math.round(n / 1024);
const fill = (text, values) => text.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));

// Both downloads together: the sum of what came of the sum of their
// sizes.  A part's size is the server's where it gives one that the count
// keeps within, else the build's: a compressed answer is counted in its
// compressed bytes against its compressed size, or (Chromium) inflated
// against no size or the compressed one.  Past every size, what came
// alone.
function tell() {
  const parts = Object.entries(seen).map(([name, p]) => ({ loaded: p.loaded, total: p.total > 0 && p.loaded <= p.total ? p.total : SIZES[name] }));
  const loaded = parts.reduce((n, p) => n + p.loaded, 0);
  const total = parts.reduce((n, p) => n + p.total, 0);
  const known = parts.every((p) => p.loaded <= p.total);
  const shown = line();
  if (!shown) return;
  shown.textContent = known
    ? fill(shown.dataset.progress, { loaded: kb(loaded), total: kb(total), percent: Math.floor((100 * loaded) / total) })
    : fill(shown.dataset.bytes, { loaded: kb(loaded) });
}

const parsed = new Promise((resolve) => {
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', resolve, { once: true });
  else resolve();
});

const progress = (p) => {
  seen[p.name] = { loaded: p.loaded, total: p.total };
  tell();
};

const [script, module] = FIRST.map((name) => download(name, progress));
window.tarvelEarly = { 'tarvel.wasm': module.then((bytes) => WebAssembly.compile(bytes)) };
// A module that did not come is told by the page's script, in its panel.
window.tarvelEarly['tarvel.wasm'].catch(() => {});
Promise.all([script, parsed]).then(
  ([bytes]) => {
    const element = document.createElement('script');
    element.src = URL.createObjectURL(new Blob([bytes], { type: 'text/javascript;charset=utf-8' }));
    document.body.append(element);
  },
  (e) =>
    parsed.then(() => {
      line().textContent = fill(line().dataset.failed, { message: e.message });
    }),
);
