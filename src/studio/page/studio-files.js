// The studio's files: PNG pictures and the project's zip as bytes, and the
// work kept in the browser's IndexedDB as it is made.
//
// - PNG: 8-bit RGB or RGBA, rows unfiltered, packed by the browser's own
//   deflate (CompressionStream) where there is one, else stored blocks.
// - Zip: stored entries (no compression) with a fixed date, so the same
//   project always gives the same bytes.
// - Storage: one record for the project (texts, shapes, fitted pictures),
//   and the photographs apart, each written once.
(function () {
  'use strict';

  var crcTable = (function () {
    var t = new Uint32Array(256);
    for (var n = 0; n < 256; n++) {
      var c = n;
      for (var k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();
  function crc32(bytes, crc) {
    var c = (crc === undefined ? 0 : crc) ^ 0xffffffff;
    for (var i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  function concat(parts) {
    var n = 0;
    parts.forEach(function (p) { n += p.length; });
    var out = new Uint8Array(n), at = 0;
    parts.forEach(function (p) { out.set(p, at); at += p.length; });
    return out;
  }
  function u32be(v) { return new Uint8Array([v >>> 24, (v >>> 16) & 255, (v >>> 8) & 255, v & 255]); }

  // zlib data of `raw`: the browser's deflate, or stored blocks.
  function zlib(raw) {
    if (typeof CompressionStream === 'function') {
      var stream = new Blob([raw]).stream().pipeThrough(new CompressionStream('deflate'));
      return new Response(stream).arrayBuffer().then(function (b) { return new Uint8Array(b); });
    }
    var parts = [new Uint8Array([0x78, 0x01])];
    for (var at = 0; at < raw.length || at === 0; at += 65535) {
      var block = raw.subarray(at, Math.min(raw.length, at + 65535));
      var last = at + 65535 >= raw.length ? 1 : 0;
      parts.push(new Uint8Array([last, block.length & 255, block.length >> 8, ~block.length & 255, (~block.length >> 8) & 255]));
      parts.push(block);
      if (raw.length === 0) break;
    }
    var a = 1, b = 0;
    for (var i = 0; i < raw.length; i++) { a = (a + raw[i]) % 65521; b = (b + a) % 65521; }
    parts.push(u32be(((b << 16) | a) >>> 0));
    return Promise.resolve(concat(parts));
  }

  function chunk(type, data) {
    var t = new Uint8Array([type.charCodeAt(0), type.charCodeAt(1), type.charCodeAt(2), type.charCodeAt(3)]);
    return concat([u32be(data.length), t, data, u32be(crc32(data, crc32(t)))]);
  }

  // A PNG of w x h RGBA pixels; with `alpha` false the alpha is dropped.
  function png(rgba, w, h, alpha) {
    var channels = alpha ? 4 : 3, stride = w * channels + 1;
    var raw = new Uint8Array(stride * h);
    for (var y = 0; y < h; y++) {
      for (var x = 0; x < w; x++) {
        var from = (y * w + x) * 4, to = y * stride + 1 + x * channels;
        raw[to] = rgba[from];
        raw[to + 1] = rgba[from + 1];
        raw[to + 2] = rgba[from + 2];
        if (alpha) raw[to + 3] = rgba[from + 3];
      }
    }
    var header = concat([u32be(w), u32be(h), new Uint8Array([8, alpha ? 6 : 2, 0, 0, 0])]);
    return zlib(raw).then(function (data) {
      return concat([new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header), chunk('IDAT', data),
        chunk('IEND', new Uint8Array(0))]);
    });
  }

  function le16(v) { return [v & 255, (v >> 8) & 255]; }
  function le32(v) { return [v & 255, (v >>> 8) & 255, (v >>> 16) & 255, (v >>> 24) & 255]; }

  // A zip of [{name, bytes}], stored.
  function zip(files) {
    var enc = new TextEncoder();
    var locals = [], central = [], offset = 0;
    var dosTime = 0, dosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01 00:00
    files.forEach(function (f) {
      var name = enc.encode(f.name), crc = crc32(f.bytes), size = f.bytes.length;
      var common = [].concat(le16(20), le16(0x0800), le16(0), le16(dosTime), le16(dosDate), le32(crc), le32(size),
        le32(size), le16(name.length));
      var local = concat([new Uint8Array([0x50, 0x4b, 0x03, 0x04].concat(common, le16(0))), name, f.bytes]);
      central.push(concat([new Uint8Array([0x50, 0x4b, 0x01, 0x02].concat(le16(20), common, le16(0), le16(0), le16(0),
        le16(0), le32(0), le32(offset))), name]));
      locals.push(local);
      offset += local.length;
    });
    var dir = concat(central);
    var end = new Uint8Array([0x50, 0x4b, 0x05, 0x06].concat(le16(0), le16(0), le16(files.length), le16(files.length),
      le32(dir.length), le32(offset), le16(0)));
    return concat(locals.concat([dir, end]));
  }

  // --- the work in IndexedDB ------------------------------------------------

  var kDb = 'snaphit-studio', kProjects = 'projects', kPhotos = 'photos', kKey = 'current';
  var db = null;

  function request(r) {
    return new Promise(function (resolve, reject) {
      r.onsuccess = function () { resolve(r.result); };
      r.onerror = function () { reject(r.error); };
    });
  }
  function done(tx) {
    return new Promise(function (resolve, reject) {
      tx.oncomplete = function () { resolve(); };
      tx.onabort = tx.onerror = function () { reject(tx.error || new Error('the browser did not store it')); };
    });
  }

  function open() {
    if (db) return Promise.resolve(db);
    if (typeof indexedDB === 'undefined' || !indexedDB) return Promise.reject(new Error('no IndexedDB'));
    var r = indexedDB.open(kDb, 1);
    r.onupgradeneeded = function () {
      r.result.createObjectStore(kProjects);
      r.result.createObjectStore(kPhotos);
    };
    return request(r).then(function (d) { db = d; return d; });
  }

  function loadProject() {
    return open().then(function (d) {
      return request(d.transaction(kProjects).objectStore(kProjects).get(kKey));
    });
  }
  function saveProject(project) {
    return open().then(function (d) {
      var tx = d.transaction(kProjects, 'readwrite');
      tx.objectStore(kProjects).put(project, kKey);
      return done(tx);
    });
  }
  function savePhoto(id, record) {
    return open().then(function (d) {
      var tx = d.transaction(kPhotos, 'readwrite');
      tx.objectStore(kPhotos).put(record, id);
      return done(tx);
    });
  }
  function loadPhoto(id) {
    return open().then(function (d) { return request(d.transaction(kPhotos).objectStore(kPhotos).get(id)); });
  }
  // Photographs no screen uses any more.
  function prunePhotos(keep) {
    return open().then(function (d) {
      var tx = d.transaction(kPhotos, 'readwrite');
      var store = tx.objectStore(kPhotos);
      return request(store.getAllKeys()).then(function (keys) {
        keys.forEach(function (k) { if (keep.indexOf(k) < 0) store.delete(k); });
        return done(tx);
      });
    });
  }

  window.StudioFiles = {
    crc32: crc32, png: png, zip: zip,
    loadProject: loadProject, saveProject: saveProject,
    savePhoto: savePhoto, loadPhoto: loadPhoto, prunePhotos: prunePhotos
  };
})();
