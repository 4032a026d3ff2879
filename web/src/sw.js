// sw.js - the served site's service worker: every file of the site is
// kept in the browser's cache at the first visit, and served from there,
// so that a reload without a network still runs the program.  The build
// fills in the site's files and a cache name that changes with their
// contents; a new build's worker fills a new cache and drops the old one.
/* global SITE_FILES, CACHE_NAME */
const CACHE = CACHE_NAME;
const FILES = SITE_FILES;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('tarvel-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

// The site's own files from the cache (the page's address, with or
// without index.html, is one file); anything else as the network has it.
self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit ?? fetch(request)),
  );
});
