// The studio's files: PNG pictures and the project's zip as bytes, and the
// work kept in the browser's IndexedDB as it is made.
//
// - PNG: 8-bit RGB or RGBA, rows unfiltered, packed by the browser's own
//   deflate (CompressionStream) where there is one, else stored blocks.
// - Zip: stored entries (no compression) with a fixed date, so the same
//   project always gives the same bytes.
// - Storage: one record for the project (texts, shapes, fitted pictures),
//   and the photographs apart, each written once. The project's record
//   carries a revision that grows by one with every write; a write names the
//   revision it started from and is refused when another tab has written
//   since, so no tab overwrites another's work in silence.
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

  function u16(b, at) { return b[at] | (b[at + 1] << 8); }
  function u32(b, at) { return (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> 0; }
  function inflateRaw(bytes) {
    if (typeof DecompressionStream !== 'function') return Promise.reject(new Error('this browser cannot unpack compressed zip entries'));
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Response(stream).arrayBuffer().then(function (b) { return new Uint8Array(b); });
  }
  // The files of a zip, as [{name, bytes}]: stored or deflated entries, read
  // through the central directory; anything else is refused with why.
  function unzip(bytes) {
    var end = -1;
    for (var at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 65535); at--) {
      if (u32(bytes, at) === 0x06054b50) { end = at; break; }
    }
    if (end < 0) return Promise.reject(new Error('it is not a zip file'));
    var count = u16(bytes, end + 10), dir = u32(bytes, end + 16);
    var entries = [], dec = new TextDecoder();
    for (var i = 0, p = dir; i < count; i++) {
      if (p + 46 > bytes.length || u32(bytes, p) !== 0x02014b50) return Promise.reject(new Error('its table of contents is damaged'));
      var method = u16(bytes, p + 10), size = u32(bytes, p + 20), nameLength = u16(bytes, p + 28);
      var extra = u16(bytes, p + 30), comment = u16(bytes, p + 32), local = u32(bytes, p + 42);
      var name = dec.decode(bytes.subarray(p + 46, p + 46 + nameLength));
      p += 46 + nameLength + extra + comment;
      if (local + 30 > bytes.length || u32(bytes, local) !== 0x04034b50) return Promise.reject(new Error(name + ' is damaged'));
      var start = local + 30 + u16(bytes, local + 26) + u16(bytes, local + 28);
      if (start + size > bytes.length) return Promise.reject(new Error(name + ' is cut short'));
      if (/\/$/.test(name)) continue;
      if (method !== 0 && method !== 8) return Promise.reject(new Error(name + ' is packed in a way the studio cannot unpack'));
      entries.push({ name: name, method: method, data: bytes.subarray(start, start + size) });
    }
    return Promise.all(entries.map(function (e) {
      return (e.method === 0 ? Promise.resolve(e.data.slice()) : inflateRaw(e.data)).then(function (b) { return { name: e.name, bytes: b }; });
    }));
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

  // {project, rev} as stored (project null when there is none).
  function loadProject() {
    return open().then(function (d) {
      return request(d.transaction(kProjects).objectStore(kProjects).get(kKey));
    }).then(function (record) {
      if (!record) return { project: null, rev: 0 };
      var rev = Number.isSafeInteger(record.rev) && record.rev > 0 ? record.rev : 1;
      return { project: record, rev: rev };
    });
  }
  // Stores the project over revision `base`; resolves with the new
  // revision, or rejects with {conflict: true, rev} when the stored one is
  // no longer `base`. (Within one transaction, so two tabs cannot both win.)
  function saveProject(project, base) {
    return open().then(function (d) {
      var tx = d.transaction(kProjects, 'readwrite');
      var store = tx.objectStore(kProjects);
      var result = {};
      return request(store.get(kKey)).then(function (current) {
        var rev = current ? (Number.isSafeInteger(current.rev) && current.rev > 0 ? current.rev : 1) : 0;
        if (rev !== base) {
          result.conflict = rev;
          tx.abort();
          return done(tx).catch(function () {});
        }
        if (rev >= Number.MAX_SAFE_INTEGER) rev = 1;  // it still differs from every tab's base but the next
        result.rev = rev + 1;
        var record = Object.assign({}, project, { rev: rev + 1 });
        store.put(record, kKey);
        return done(tx);
      }).then(function () {
        if (result.conflict !== undefined) throw { conflict: true, rev: result.conflict };
        return result.rev;
      });
    });
  }
  function savePhoto(id, record) {
    return open().then(function (d) {
      var tx = d.transaction(kPhotos, 'readwrite');
      tx.objectStore(kPhotos).put(Object.assign({ saved: Date.now() }, record), id);
      return done(tx);
    });
  }
  function loadPhoto(id) {
    return open().then(function (d) { return request(d.transaction(kPhotos).objectStore(kPhotos).get(id)); });
  }
  // Photographs no screen uses any more, stored over a day ago (a newer one
  // may be another tab's, whose project is not stored yet).
  function prunePhotos(keep) {
    var before = Date.now() - 24 * 3600 * 1000;
    return open().then(function (d) {
      var tx = d.transaction(kPhotos, 'readwrite');
      var store = tx.objectStore(kPhotos);
      var cursor = store.openCursor();
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) return;
        if (keep.indexOf(c.key) < 0 && !(c.value && c.value.saved > before)) c.delete();
        c.continue();
      };
      return done(tx);
    });
  }

  window.StudioFiles = {
    crc32: crc32, png: png, zip: zip, unzip: unzip,
    loadProject: loadProject, saveProject: saveProject,
    savePhoto: savePhoto, loadPhoto: loadPhoto, prunePhotos: prunePhotos
  };
})();
