// Plays offline once loaded: the page's files are kept in a cache named after this version and
// served from it; a new version replaces the cache when it activates.
"use strict";
const CACHE = "strikeline-v1";
const FILES = ["./", "index.html", "strikeline-page.js", "strikeline.js", "strikeline.wasm",
               "strikeline.data", "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }));
});

// Network first, so a served new build is taken at once; the cache when offline.
self.addEventListener("fetch", function (event) {
  if (event.request.method !== "GET") return;
  event.respondWith(fetch(event.request).then(function (response) {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then(function (cache) { cache.put(event.request, copy); });
    }
    return response;
  }).catch(function () {
    return caches.match(event.request).then(function (hit) {
      return hit || Response.error();
    });
  }));
});
