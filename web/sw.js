// Keeps this version of the site for offline play. A new version installs beside it and
// takes over once no page of the old one is open, so a running game never mixes versions.
'use strict';
const VERSION = '__VERSION__';
const CACHE = 'lockroom-' + VERSION;
const PRECACHE = __FILES__;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(PRECACHE)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((k) => k.startsWith('lockroom-') && k !== CACHE).map((k) => caches.delete(k)))));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  // The page is the page whatever its query (?lang=, a home-screen start, a test's).
  const options = { ignoreSearch: req.mode === 'navigate' };
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(req, options).then((hit) => {
    if (hit) return hit;
    return fetch(req).then((res) => {
      // Language packs and anything else of this version are kept once fetched.
      if (res.ok && res.type === 'basic') cache.put(req, res.clone());
      return res;
    });
  })));
});
