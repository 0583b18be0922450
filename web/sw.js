// Keeps the site for offline play. Files named by their content (the module, the page's
// script, the data packs) never change: they come from the cache once there. The page
// itself and the other unnamed files come from the network while it answers in time, so
// a release is seen at the next start; offline, from the cache. The page puts what it
// fetched before this worker took over into the same cache itself, from the bytes it holds,
// so nothing is downloaded twice; it also removes the named files a release left behind.
'use strict';
const CACHE = 'lockroom';
const NAMED = /\.[0-9a-f]{12}\.[a-z]+$/;
const PATIENCE_MS = 4000;

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((k) => k.startsWith('lockroom-')).map((k) => caches.delete(k))))  // older layouts
    .then(() => self.clients.claim()));
});

function fromNetwork(cache, req, key) {
  return fetch(req).then((res) => {
    if (res.ok && res.type === 'basic') cache.put(key, res.clone()).catch(() => {});
    return res;
  });
}

self.addEventListener('fetch', (event) => {
  const req = event.request;
  const url = new URL(req.url);
  if (req.method !== 'GET' || url.origin !== self.location.origin || req.headers.has('range')) return;
  // The page is the page whatever its query (?lang=, a home-screen start, a test's).
  const key = req.mode === 'navigate' ? new URL('./', self.registration.scope).href : req.url;
  event.respondWith(caches.open(CACHE).then((cache) => {
    if (NAMED.test(url.pathname)) {
      return cache.match(key).then((hit) => hit || fromNetwork(cache, req, key));
    }
    // Network first, with a deadline: a link that hangs does not hold the start.
    return new Promise((resolve, reject) => {
      let done = false;
      const fallback = () => cache.match(key).then((hit) => {
        if (done) return;
        if (hit) { done = true; resolve(hit); }
      });
      const timer = setTimeout(fallback, PATIENCE_MS);
      fromNetwork(cache, req, key).then((res) => {
        clearTimeout(timer);
        if (!done) { done = true; resolve(res); }
      }, (err) => {
        clearTimeout(timer);
        cache.match(key).then((hit) => {
          if (done) return;
          done = true;
          if (hit) resolve(hit); else reject(err);
        });
      });
    });
  }));
});
