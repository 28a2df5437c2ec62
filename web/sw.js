// The service worker: keeps this build's files so that the game starts and plays offline after
// the first visit. A new build comes with a new version, which replaces the old files' cache.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'starvane-' + VERSION;

self.addEventListener('install', (event) => {
  // The page has just fetched these by the same addresses: most come from the HTTP cache.
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('starvane-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's files from the cache, everything else from the network; the list of files (which
// says whether a new build is out) from the network first.
self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  // The page, its loader and the list say which build is current: from the network while online.
  const name = url.pathname.split('/').pop();
  if (req.mode === 'navigate' || name === 'starvane-files.json' || name === 'loader.js' || name === 'starvane.html') {
    event.respondWith(fetch(req).then((r) => {
      if (r.ok) {
        const copy = r.clone();
        caches.open(CACHE).then((c) => c.put(req.mode === 'navigate' ? 'starvane.html' : req, copy));
      }
      return r;
    }).catch(() => caches.open(CACHE).then((c) => c.match(req.mode === 'navigate' ? 'starvane.html' : req,
      { ignoreSearch: true }))));
    return;
  }
  event.respondWith(caches.open(CACHE).then((c) => c.match(req)).then((hit) => hit || fetch(req)));
});
