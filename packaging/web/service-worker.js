// Keeps Pinnuvo's own files in the browser, so that the page starts on a
// tablet that has lost the school's network, or on one that opens it from
// its home screen away from school. It lies at the folder's root so that
// its reach is the whole folder and nothing beyond it.
//
// scripts/web.sh writes the version and a digest of the folder's files in
// here: a new version gets a cache of its own, and a folder rebuilt under
// the same version still changes this file, which is what makes the browser
// install the worker again and fetch the files afresh.
'use strict';

const CACHE = 'pinnuvo-@VERSION@';
// The folder's files: @DIGEST@
const FILES = ['index.html', 'page.js', 'pinnuvo.js', 'pinnuvo.wasm', 'qtloader.js',
               'icona.png', 'icona-128.png', 'icona-180.png', 'icona-192.png', 'icona-512.png',
               'manifest.webmanifest'];

self.addEventListener('install', event => {
    // 'no-cache' has the server confirm what the browser's own cache holds,
    // so that a new version is never filled with the old one's files; and
    // addAll puts all of them or none, so that a file the server cannot give
    // leaves no cache that would start half a program.
    event.waitUntil(caches.open(CACHE).then(cache =>
        cache.addAll(FILES.map(file => new Request(file, {cache: 'no-cache'})))));
});

self.addEventListener('activate', event => {
    // A new version's worker becomes active only once no page runs the old
    // one, whose files can go then and not before.
    event.waitUntil(caches.keys().then(names => Promise.all(names
        .filter(name => name.startsWith('pinnuvo-') && name !== CACHE)
        .map(name => caches.delete(name)))));
});

self.addEventListener('fetch', event => {
    const request = event.request;
    if (request.method !== 'GET')
        return;
    event.respondWith((async () => {
        const cache = await caches.open(CACHE);
        // A server may add a Vary header, and a home-screen icon may open
        // the page with a query: neither must keep the page from its files.
        const options = {ignoreSearch: true, ignoreVary: true};
        let response = await cache.match(request, options);
        if (!response && request.mode === 'navigate' &&
            request.url.split(/[?#]/)[0] === self.registration.scope)
            response = await cache.match('index.html', options);
        return response || fetch(request);
    })());
});
