// loader.js - where the page's parts come from: the modules and the
// worker's script from beside the page on its own host (the site), or from
// the page itself when it is the one self-contained file, which holds them
// gzip-compressed and base64 in two data blocks (window.tarvelFiles, the
// first read by its small start script, boot.js).  Nothing is fetched from anywhere else.
//
//   const module = await loadModule('tarvel.wasm');   // a WebAssembly.Module
//   new Worker(workerUrl());

// The single file's parts, or null on the site.
const inline = () => window.tarvelFiles ?? null;

// The end of the file's parsing, after which its second data block is there.
const parsed = () =>
  new Promise((resolve) => {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', resolve, { once: true });
    else resolve();
  });

// One of the single file's parts, packed; from its second block once that
// is parsed.
async function packed(name) {
  const files = inline();
  if (!(name in files)) {
    await parsed();
    Object.assign(files, JSON.parse(document.getElementById('tarvel-later').textContent));
  }
  return files[name];
}

export function fromBase64(text) {
  // The browser's own decoder where it has one (a loop over a quarter of a
  // megabyte of text is some milliseconds of the first prompt).
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

// The inflated bytes of a gzip member, by the browser's own decompressor,
// as a stream (a Response over it).
export function inflate(base64) {
  const stream = new Blob([fromBase64(base64)]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Response(stream);
}

// A file beside the page, as bytes.  XMLHttpRequest, not fetch(): in
// headless Chromium a fetch() started while the terminal is being set up
// held the main thread for some 40 ms (measured: a third of the way to the
// first prompt), an XMLHttpRequest there for under 1 ms.  `onProgress`
// hears { name, loaded, total } as the bytes come (total 0 when the server
// does not say; over a compressed answer loaded may pass it).
export function download(name, onProgress = null) {
  return new Promise((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    xhr.open('GET', name);
    xhr.responseType = 'arraybuffer';
    if (onProgress) xhr.onprogress = (e) => onProgress({ name, loaded: e.loaded, total: e.lengthComputable ? e.total : 0 });
    xhr.onload = () => (xhr.status === 200 ? resolve(xhr.response) : reject(new Error(`${name}: ${xhr.status} ${xhr.statusText}`)));
    xhr.onerror = () => reject(new Error(`${name}: not loaded`));
    xhr.send();
  });
}

// The console program's module comes from the start script (boot.js,
// site-boot.js), which set it going before the page's script ran.
export async function loadModule(name) {
  const early = window.tarvelEarly?.[name];
  if (early) return early;
  const files = inline();
  if (files) return WebAssembly.compile(await inflate(await packed(name)).arrayBuffer());
  return WebAssembly.compile(await download(name));
}

let workerBlobUrl = null;

// The worker's script: beside the page, or the single file's own copy as
// a blob: URL (made once; a page from disk can load a worker no other way).
export async function workerUrl() {
  const files = inline();
  if (!files) return 'tarvel-worker.js';
  workerBlobUrl ??= URL.createObjectURL(await inflate(await packed('tarvel-worker.js')).blob().then((b) => new Blob([b], { type: 'text/javascript' })));
  return workerBlobUrl;
}

// The model's text for its fold: the site has it in the page already; the
// one file holds it packed (a third of its size) and gives it up here.
export async function modelText() {
  const files = inline();
  return files ? inflate(await packed('model.html')).text() : null;
}

// Whether this is the served site (which may work offline) rather than
// the one file.
export const isSite = () => inline() === null;

// A download link for `bytes`, replacing the one it had.
export function offer(link, bytes, type) {
  if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
}
