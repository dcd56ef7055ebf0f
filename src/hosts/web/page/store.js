// The page's game files in the browser's IndexedDB: one record a file
// ({name, bytes, version}); the version grows by one with every write.
//
// - A write names the version it read: when the stored record has moved on
//   (another tab, another window), nothing is written and the caller is
//   told, so an older copy never lands over a newer one.
// - A record that cannot be read, or is not a file, is set aside (kept in
//   a store of its own, with the reason) and the rest is read as usual.
// - Every wait on the browser ends: on success, on an error, an abort
//   (a full disk or quota), a blocked open, or after waitMs() without an
//   answer. A write that outlasts its wait may still be committed: the
//   refusal then carries `settled`, a promise of what the write came to,
//   so the caller can take a late answer as what it is.
// - Versions count on past 2^53 by starting again at 1: a number that
//   stopped growing would let two tabs' writes pass each other unseen.
(function () {
  'use strict';
  var kDb = window.SnaphitOnePage ? window.SnaphitOnePage.store : 'snaphit-files', kDbVersion = 1, kFiles = 'files', kAside = 'aside';
  // (A test may shorten it, also while the page runs.)
  function waitMs() { return window.snaphitStorageWaitMs || 20000; }
  // Where earlier versions of the page kept the files (emscripten's IDBFS).
  var kLegacyDb = '/snaphit', kLegacyStore = 'FILE_DATA', kLegacyPrefix = '/snaphit/';

  var db = null;

  // A promise for one wait; `body` gets settle functions that return false
  // once the wait has ended (a late answer is then dropped).
  function wait(what, body) {
    return new Promise(function (resolve, reject) {
      var over = false;
      var timer = setTimeout(function () {
        if (over) return;
        over = true;
        var e = new Error(what + ': the browser did not answer');
        e.timedOut = true;
        reject(e);
      }, waitMs());
      var end = function (f) {
        return function (v) {
          if (over) return false;
          over = true;
          clearTimeout(timer);
          f(v);
          return true;
        };
      };
      try {
        body(end(resolve), end(reject));
      } catch (e) {
        end(reject)(e);
      }
    });
  }

  function failure(what, error) {
    var e = new Error(what + ': ' + (error && (error.name || error.message) || 'failed'));
    e.cause = error;
    return e;
  }

  // A read-write (or read) transaction over `stores`; `work(tx)` issues its
  // requests. Resolves with what `work` returned once the browser has
  // committed it.
  // A wait that runs out leaves the transaction going: its outcome is given
  // to the caller as `settled` on the refusal.
  function transact(what, stores, mode, work) {
    var outcome = new Promise(function (resolve, reject) {
      var tx = db.transaction(stores, mode);
      var result = { value: undefined, refused: null };
      tx.oncomplete = function () { if (result.refused) reject(result.refused); else resolve(result.value); };
      tx.onabort = function () { reject(result.refused || failure(what, tx.error)); };
      work(tx, result);
    });
    return wait(what, function (resolve, reject) { outcome.then(resolve, reject); }).catch(function (e) {
      if (e && e.timedOut) e.settled = outcome;
      throw e;
    });
  }

  // The version after `version`; past the largest whole number a double
  // holds exactly, 1 again.
  function nextVersion(version) {
    return version >= Number.MAX_SAFE_INTEGER || !Number.isSafeInteger(version) ? 1 : version + 1;
  }

  function fileName(name) {
    return typeof name === 'string' && name.length > 0 && name.length <= 255 &&
      name !== '.' && name !== '..' && !/[\/\\\0]/.test(name);
  }

  function goodRecord(key, record) {
    return record && typeof record === 'object' && record.name === key && fileName(key) &&
      record.bytes instanceof Uint8Array && Number.isInteger(record.version) && record.version > 0;
  }

  function openDb() {
    if (typeof indexedDB === 'undefined' || !indexedDB) return Promise.reject(new Error('no IndexedDB'));
    var created = false;
    return wait('opening the storage', function (resolve, reject) {
      var req = indexedDB.open(kDb, kDbVersion);
      req.onupgradeneeded = function (e) {
        created = e.oldVersion === 0;
        var d = req.result;
        if (!d.objectStoreNames.contains(kFiles)) d.createObjectStore(kFiles, { keyPath: 'name' });
        if (!d.objectStoreNames.contains(kAside)) d.createObjectStore(kAside, { autoIncrement: true });
      };
      req.onsuccess = function () {
        var d = req.result;
        d.onversionchange = function () { d.close(); };
        if (!resolve({ db: d, created: created })) d.close();
      };
      req.onerror = function (e) {
        if (e && e.preventDefault) e.preventDefault();
        reject(failure('opening the storage', req.error));
      };
      req.onblocked = function () { reject(new Error('opening the storage: blocked by another page')); };
    });
  }

  // Every record, each read on its own, so that one that cannot be read
  // spoils nothing else.
  function readAll() {
    return wait('reading the stored files', function (resolve, reject) {
      var tx = db.transaction(kFiles, 'readonly');
      var store = tx.objectStore(kFiles);
      var files = [], bad = [];
      tx.oncomplete = function () { resolve({ files: files, bad: bad }); };
      tx.onabort = function () { reject(failure('reading the stored files', tx.error)); };
      var keys = store.getAllKeys();
      keys.onsuccess = function () {
        keys.result.forEach(function (key) {
          var get = store.get(key);
          get.onsuccess = function () {
            if (goodRecord(key, get.result)) files.push(get.result);
            else bad.push({ key: key, value: get.result, why: 'it is not a file the page stored' });
          };
          get.onerror = function (e) {
            e.preventDefault();
            bad.push({ key: key, value: null, why: 'the browser cannot read it' });
          };
        });
      };
    });
  }

  // The files an earlier page kept, brought over once, when this store is new.
  function importLegacy() {
    return new Promise(function (resolve) {
      var req;
      try {
        req = indexedDB.open(kLegacyDb);
      } catch (e) {
        resolve();
        return;
      }
      var timer = setTimeout(resolve, waitMs());
      var finish = function () { clearTimeout(timer); resolve(); };
      // No such store: do not create an empty one.
      req.onupgradeneeded = function () { req.transaction.abort(); };
      req.onerror = function (e) { e.preventDefault(); finish(); };
      req.onblocked = finish;
      req.onsuccess = function () {
        var legacy = req.result;
        if (!legacy.objectStoreNames.contains(kLegacyStore)) {
          legacy.close();
          finish();
          return;
        }
        var found = [];
        var tx = legacy.transaction(kLegacyStore, 'readonly');
        var cursor = tx.objectStore(kLegacyStore).openCursor();
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (!c) return;
          var path = String(c.key), v = c.value;
          var name = path.slice(kLegacyPrefix.length);
          if (path.indexOf(kLegacyPrefix) === 0 && fileName(name) && v && v.contents instanceof Uint8Array)
            found.push({ name: name, bytes: v.contents, version: 1 });
          c.continue();
        };
        cursor.onerror = function (e) { e.preventDefault(); };
        tx.oncomplete = tx.onabort = function () {
          legacy.close();
          if (!found.length) {
            finish();
            return;
          }
          transact('bringing over the stored files', kFiles, 'readwrite', function (t) {
            var store = t.objectStore(kFiles);
            found.forEach(function (f) { store.put(f); });
          }).then(finish, finish);
        };
      };
    });
  }

  function moveAside(key, value, why) {
    return transact('setting a stored file aside', [kFiles, kAside], 'readwrite', function (tx) {
      tx.objectStore(kFiles).delete(key);
      tx.objectStore(kAside).add({ name: String(key), record: value, why: why, when: new Date() });
    });
  }

  window.SnaphitStore = {
    // Opens the store: {files: [{name, bytes, version}], aside: [{name, why}]},
    // the records that could not be read already set aside.
    open: function () {
      return openDb().then(function (opened) {
        db = opened.db;
        return opened.created ? importLegacy() : null;
      }).then(readAll).then(function (read) {
        var aside = read.bad.map(function (b) { return { name: String(b.key), why: b.why }; });
        return read.bad.reduce(function (p, b) {
          // Not moved (the storage is full): it stays, and stays out of play.
          return p.then(function () { return moveAside(b.key, b.value, b.why).catch(function () {}); });
        }, Promise.resolve()).then(function () { return { files: read.files, aside: aside }; });
      });
    },

    // Stores the bytes of `name` over version `base` (0: a new file), or
    // over whatever is stored when `base` is null. Resolves with the new
    // version; rejects with {conflict: true} when the stored file is no
    // longer the one that was read, and with an error carrying `settled`
    // (see above) when the browser did not answer in time.
    put: function (name, bytes, base) {
      if (!db) return Promise.reject(new Error('the storage is not open'));
      if (!fileName(name)) return Promise.reject(new Error('not a file name: ' + name));
      return transact('storing ' + name, kFiles, 'readwrite', function (tx, result) {
        var store = tx.objectStore(kFiles);
        var get = store.get(name);
        get.onsuccess = function () {
          var current = get.result;
          var version = current && Number.isInteger(current.version) ? current.version : 0;
          if (base !== null && version !== base) {
            result.refused = { conflict: true, message: name + ' was changed by another page' };
            tx.abort();
            return;
          }
          result.value = nextVersion(version);
          store.put({ name: name, bytes: new Uint8Array(bytes), version: result.value });
        };
      });
    },

    // A stored file the game would refuse, set aside with the reason.
    setAside: function (name, why) {
      if (!db) return Promise.resolve();
      return wait('reading ' + name, function (resolve, reject) {
        var tx = db.transaction(kFiles, 'readonly');
        var get = tx.objectStore(kFiles).get(name);
        tx.oncomplete = function () { resolve(get.result); };
        tx.onabort = function () { reject(failure('reading ' + name, tx.error)); };
      }).then(function (value) { return moveAside(name, value, why); });
    },

    remove: function (name) {
      if (!db) return Promise.reject(new Error('the storage is not open'));
      return transact('removing ' + name, kFiles, 'readwrite', function (tx) {
        tx.objectStore(kFiles).delete(name);
      });
    },

    get: function (name) {
      if (!db) return Promise.reject(new Error('the storage is not open'));
      return wait('reading ' + name, function (resolve, reject) {
        var tx = db.transaction(kFiles, 'readonly');
        var get = tx.objectStore(kFiles).get(name);
        tx.oncomplete = function () { resolve(goodRecord(name, get.result) ? get.result : null); };
        tx.onabort = function () { reject(failure('reading ' + name, tx.error)); };
      });
    },

    // [{name, size, version}] of every stored file, by name.
    list: function () {
      if (!db) return Promise.resolve([]);
      return readAll().then(function (read) {
        return read.files.map(function (f) { return { name: f.name, size: f.bytes.length, version: f.version }; })
          .sort(function (a, b) { return a.name < b.name ? -1 : a.name > b.name ? 1 : 0; });
      });
    },

    kept: function () { return db !== null; }
  };
})();
