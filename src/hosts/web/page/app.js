// The page as an app: one tab plays at a time, the page's files are kept for
// offline play by a service worker, and the player's own game files are
// added, listed, downloaded and removed here. page.js starts the game through
// SnaphitApp.start.
(function () {
  'use strict';
  var kLock = window.SnaphitOnePage ? window.SnaphitOnePage.store : 'snaphit-game';
  var packedDir = '/demo';
  var notice = function () {};
  var clearNotice = function () {};

  function $(id) { return document.getElementById(id); }

  // --- one tab at a time -------------------------------------------------------

  // The game runs where it holds the lock; another tab waits for it and
  // says so. Without Web Locks the stored files' versions still keep a
  // second tab from writing over newer scores.
  function whenAlone(start) {
    if (!navigator.locks || !navigator.locks.request) {
      start();
      return;
    }
    var hold = function () {
      clearNotice('elsewhere');
      start();
      return new Promise(function () {});  // held for the page's life
    };
    navigator.locks.request(kLock, { ifAvailable: true }, function (lock) {
      if (lock) return hold();
      notice('elsewhere');
      navigator.locks.request(kLock, hold);
      return null;
    }).catch(function () { start(); });
  }

  // --- offline -------------------------------------------------------------------

  // A new build's worker waits until no page of the old one runs; a page that
  // finds one waiting lets it take over before anything of the game loads,
  // and a page whose worker is of another build than the page itself (the
  // new one took over as the old page went) loads again from it, so the
  // page's files always come from one build.
  function withCurrentPage(go) {
    var sw = navigator.serviceWorker;
    // (A page in one file has no files of its own to keep.)
    if (!sw || !window.isSecureContext || window.SnaphitOnePage) {
      go();
      return;
    }
    var started = false;
    var once = function () { if (!started) { started = true; go(); } };
    var meta = document.querySelector('meta[name="snaphit-build"]');
    var mine = meta ? meta.content : '';
    var reloadOnce = function (build) {
      // Never round and round: one reload for a given worker's build.
      var key = 'snaphit-reloaded-for';
      try {
        if (sessionStorage.getItem(key) === build) return false;
        sessionStorage.setItem(key, build);
      } catch (e) {
        return false;
      }
      location.reload();
      return true;
    };
    var askBuild = function (worker) {
      return new Promise(function (resolve) {
        var channel = new MessageChannel();
        var timer = setTimeout(function () { resolve(''); }, 1000);
        channel.port1.onmessage = function (e) { clearTimeout(timer); resolve(String(e.data)); };
        worker.postMessage('build?', [channel.port2]);
      });
    };
    sw.getRegistration().then(function (reg) {
      var ctl = sw.controller;
      if (reg && ctl && (reg.waiting || (reg.active && reg.active !== ctl))) {
        sw.addEventListener('controllerchange', function () { if (!started) location.reload(); });
        if (reg.waiting) reg.waiting.postMessage('take-over');
        setTimeout(once, 3000);  // it did not take over: play what is here
      } else if (ctl && mine) {
        askBuild(ctl).then(function (build) {
          if (!build || build === mine || !reloadOnce(build)) once();
        });
      } else if (!reg && !ctl) {
        // The first visit: the worker stores the page's files as it installs,
        // and the game loads once the worker serves them, so that they
        // travel once; a worker that fails lets it load at once.
        sw.addEventListener('controllerchange', once);
        setTimeout(once, 10000);
      } else {
        once();
      }
    }, once);
    sw.register('sw.js').then(function (reg) {
      if (reg.installing) {
        var first = reg.installing;
        first.addEventListener('statechange', function () { if (first.state === 'redundant') once(); });
      }
      reg.addEventListener('updatefound', function () {
        var next = reg.installing;
        if (!next) return;
        next.addEventListener('statechange', function () {
          if (next.state === 'installed' && sw.controller) notice('update');
        });
      });
    }, function (err) { console.warn('snaphit: no offline copy: ' + (err && err.message || err)); });
  }

  // --- the player's game files ------------------------------------------------

  var changed = false;
  var busy = false;

  function judge(name, bytes) {
    var M = window.Module;
    var nameBytes = M.lengthBytesUTF8(name) + 1;
    var namePtr = M._malloc(nameBytes), dataPtr = M._malloc(Math.max(bytes.length, 1));
    try {
      M.stringToUTF8(name, namePtr, nameBytes);
      M.HEAPU8.set(bytes, dataPtr);
      var answer = M.UTF8ToString(M._snaphit_judge_file(namePtr, dataPtr, bytes.length));
      return answer.slice(0, 3) === 'ok:' ? { ok: true, name: answer.slice(3) } : { ok: false, why: answer.slice(3) };
    } finally {
      M._free(namePtr);
      M._free(dataPtr);
    }
  }

  function packedNames() {
    try {
      return window.FS.readdir(packedDir).filter(function (n) { return n !== '.' && n !== '..'; });
    } catch (e) {
      return [];
    }
  }

  function say(text, kind) {
    var line = document.createElement('li');
    line.textContent = text;
    if (kind) line.className = kind;
    $('games-log').appendChild(line);
  }

  // One question with its answers; resolves with the answer chosen. The
  // keyboard's focus starts on the last answer, the one that changes
  // nothing, and closing the dialog (Escape) gives that answer.
  var unanswered = null;
  function ask(text, answers) {
    showGames();
    return new Promise(function (resolve) {
      var box = $('games-question');
      box.textContent = '';
      var p = document.createElement('p');
      p.textContent = text;
      box.appendChild(p);
      var answer = function (a) {
        unanswered = null;
        var had = box.contains(document.activeElement);
        box.hidden = true;
        box.textContent = '';
        if (had) $('games').focus();
        resolve(a);
      };
      answers.forEach(function (a) {
        var b = document.createElement('button');
        b.type = 'button';
        b.textContent = a;
        b.addEventListener('click', function () { answer(a); });
        box.appendChild(b);
      });
      unanswered = function () { answer(answers[answers.length - 1]); };
      box.hidden = false;
      box.lastChild.focus();
    });
  }

  function download(name) {
    return window.SnaphitStore.get(name).then(function (record) {
      if (record) window.SnaphitDownload(record.bytes, name);
    });
  }

  function refreshList() {
    var packed = packedNames();
    return window.SnaphitStore.list().then(function (files) {
      var body = $('games-list');
      body.textContent = '';
      files.forEach(function (f) {
        var row = document.createElement('tr');
        var name = document.createElement('td');
        name.textContent = f.name;
        var size = document.createElement('td');
        size.textContent = Math.round(f.size / 1024) + ' KB';
        var what = document.createElement('td');
        var demo = packed.indexOf(f.name) >= 0;
        what.textContent = demo ? 'came with the page' : 'added';
        var actions = document.createElement('td');
        var get = document.createElement('button');
        get.type = 'button';
        get.textContent = 'Download';
        get.addEventListener('click', function () { download(f.name); });
        actions.appendChild(get);
        if (!demo) {
          var remove = document.createElement('button');
          remove.type = 'button';
          remove.textContent = 'Remove';
          remove.addEventListener('click', function () { removeFile(f.name); });
          actions.appendChild(remove);
        }
        [name, size, what, actions].forEach(function (c) { row.appendChild(c); });
        row.dataset.name = f.name;
        body.appendChild(row);
      });
    });
  }

  function markChanged() {
    changed = true;
    $('games-restart').hidden = false;
  }

  function removeFile(name) {
    if (busy) return;
    busy = true;
    ask('Remove ' + name + ' and its high scores from this browser?', ['Remove', 'Keep it']).then(function (a) {
      if (a !== 'Remove') return null;
      return window.SnaphitStore.remove(name).then(function () {
        say(name + ': removed.');
        markChanged();
      }, function (err) { say(name + ': could not be removed (' + (err && err.message || err) + ').', 'refused'); });
    }).then(refreshList).then(function () { busy = false; }, function () { busy = false; });
  }

  // The checked add: the game's own reader judges the bytes, which are then
  // stored under the name the game looks for; a stored file of that name,
  // with its scores, is replaced only when the player says so, unless
  // `known(stored)` says it is this one already. `what` names the newcomer
  // in the question. Resolves with the name the game now has it under, or
  // null when refused.
  function addBytes(name, bytes, what, known) {
    var verdict = judge(name, bytes);
    if (!verdict.ok) {
      say(name + ': not added: ' + verdict.why + '.', 'refused');
      return Promise.resolve(null);
    }
    return window.SnaphitStore.get(verdict.name).then(function (stored) {
      if (!stored) return 'new';
      if (known && known(stored)) return 'known';
      return ask(verdict.name + ' is already stored here, with its high scores. Replace it with ' + what + '?',
        ['Replace', 'Keep the stored one']);
    }).then(function (answer) {
      if (answer === 'known') return verdict.name;
      if (answer === 'Keep the stored one') {
        say(name + ': not added; the stored ' + verdict.name + ' is kept.');
        return verdict.name;
      }
      return window.SnaphitStore.put(verdict.name, bytes, null).then(function () {
        say(name + ': stored' + (verdict.name !== name ? ' as ' + verdict.name : '') + '.', 'added');
        markChanged();
        return verdict.name;
      });
    });
  }

  function addOne(file) {
    return file.arrayBuffer().then(function (buffer) {
      return addBytes(file.name, new Uint8Array(buffer), 'the file you added');
    }).catch(function (err) {
      say(file.name + ': could not be stored (' + (err && err.message || err) + ').', 'refused');
    });
  }

  // --- a link to a game file ---------------------------------------------------

  // index.html?game=ADDRESS (or #game=ADDRESS): the game file there is
  // fetched and added as one the player chose, before the game starts, and
  // the game starts with it highlighted. The digest of what a link brought is
  // remembered, so its stored copy, with the scores played since, is taken
  // without a question the next time; other bytes under that name are asked
  // about.
  var kLinkKey = 'snaphit-link:';

  function linkedAddress() {
    var parts = [location.search.slice(1), location.hash.slice(1)];
    for (var i = 0; i < parts.length; i++) {
      var v = new URLSearchParams(parts[i]).get('game');
      if (v) return v;
    }
    return null;
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  function digest(bytes) {
    var h = 0x811c9dc5;
    for (var i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
    return bytes.length + ':' + h.toString(16);
  }

  function remembered(key) {
    try { return localStorage.getItem(key); } catch (e) { return null; }
  }

  function takeLink(address) {
    var url = null, name = address;
    try {
      url = new URL(address, location.href);
      name = decodeURIComponent(url.pathname.split('/').pop()) || address;
    } catch (e) {
      url = url || null;
    }
    // Only a web address: the link is anyone's to write.
    if (!url || (url.protocol !== 'https:' && url.protocol !== 'http:')) {
      say(address + ': not added: the link names no web address.', 'refused');
      return Promise.resolve(null);
    }
    var key = kLinkKey + url.href;
    return window.SnaphitStore.open().then(function () {
      return fetch(url.href).then(function (response) {
        if (!response.ok) throw new Error('the server answered ' + response.status);
        return response.arrayBuffer();
      }).then(function (buffer) {
        var bytes = new Uint8Array(buffer), mark = digest(bytes), before = remembered(key);
        return addBytes(name, bytes, 'the one the link brings', function (stored) {
          return before === mark || sameBytes(stored.bytes, bytes);
        }).then(function (taken) {
          if (taken) try { localStorage.setItem(key, mark); } catch (e) { /* asked again next time */ }
          return taken;
        }, function (err) {
          say(name + ': could not be stored (' + (err && err.message || err) + ').', 'refused');
          return null;
        });
      }, function (err) {
        say(name + ': not added: it could not be fetched (' + (err && err.message || err) + ').', 'refused');
        return null;
      });
    }, function () {
      say(name + ': not added: this browser keeps no files for this page.', 'refused');
      return null;
    });
  }

  // With a link, or files the system hands over, the game waits for them:
  // they are in the store before the game lists its files, and the game is
  // told which one to highlight. `take` resolves with that one's name, or
  // null; `param` is what in the address asked for it.
  function startAfter(module, take, param) {
    module.noInitialRun = true;
    module.onRuntimeInitialized = function () {
      take().then(function (name) {
        if ($('games-log').querySelector('.refused')) openGames();
        // Taken once: a reload starts as usual.
        var here = new URL(location.href);
        here.searchParams.delete(param);
        if (new URLSearchParams(here.hash.slice(1)).has(param)) here.hash = '';
        history.replaceState(null, '', here.href);
        module.callMain(name ? ['--choose', name] : []);
      });
    };
  }

  // --- files the system hands the installed page ------------------------------

  // The installed page opens game files (a double click, "Open with"):
  // Chromium opens ./?opened (the manifest's file_handlers) and hands the
  // files to launchQueue; to a page already running (launch_handler), in
  // the same way. A share sheet posts shared files to the service worker
  // (share_target), which keeps them here and opens ./?shared. Each ends in
  // the checked add; a page opened for them starts with the first one taken
  // highlighted, a running one adds them as the file input does.
  var kSharedCache = 'snaphit-shared';  // also in sw.js
  var kNameHeader = 'X-Snaphit-Name';

  // The checked add of handed files, one after another; the same bytes as
  // the stored file are that file already. Resolves with the first name
  // taken, or null.
  function addHanded(files, what) {
    return window.SnaphitStore.open().then(function () {
      return files.reduce(function (p, file) {
        return p.then(function (first) {
          return file.arrayBuffer().then(function (buffer) {
            var bytes = new Uint8Array(buffer);
            return addBytes(file.name, bytes, what, function (stored) { return sameBytes(stored.bytes, bytes); });
          }).catch(function (err) {
            say(file.name + ': could not be stored (' + (err && err.message || err) + ').', 'refused');
            return null;
          }).then(function (name) { return first || name; });
        });
      }, Promise.resolve(null));
    }, function () {
      say('Not added: this browser keeps no files for this page.', 'refused');
      return null;
    });
  }

  function handedFiles(params) {
    var handles = params && params.files ? Array.prototype.slice.call(params.files) : [];
    return Promise.all(handles.map(function (h) { return h.getFile(); }));
  }
  // The files of the launch the page was opened for, when it was: Chromium
  // hands them over as soon as the consumer is set, long before the game
  // can take them. Later launches go to the running page.
  var firstLaunch = null;
  function listenForLaunches(openedForFiles) {
    if (!window.launchQueue || !window.launchQueue.setConsumer) return false;
    var waiting = null;
    if (openedForFiles) {
      firstLaunch = new Promise(function (resolve) { waiting = resolve; });
      setTimeout(function () { if (waiting) waiting([]); }, 10000);
    }
    window.launchQueue.setConsumer(function (params) {
      var files = handedFiles(params);
      if (waiting) {
        waiting(files);
        waiting = null;
        return;
      }
      files.then(function (list) { if (list.length) filesAreReady.then(function () { addFiles(list); }); },
        function (err) { console.warn('snaphit: the opened files could not be read: ' + (err && err.message || err)); });
    });
    return true;
  }
  function takeLaunched() {
    return firstLaunch.then(function (files) {
      return files.length ? addHanded(files, 'the file you opened') : null;
    }, function (err) {
      say('The opened file could not be read (' + (err && err.message || err) + ').', 'refused');
      return null;
    });
  }

  // What the service worker kept from a share, added and then forgotten.
  function takeShared() {
    if (!window.caches) return Promise.resolve(null);
    return caches.open(kSharedCache).then(function (cache) {
      return cache.keys().then(function (keys) {
        keys.sort(function (a, b) { return a.url < b.url ? -1 : a.url > b.url ? 1 : 0; });
        return Promise.all(keys.map(function (key) {
          return cache.match(key).then(function (response) {
            var name = 'shared.snp';
            try { name = decodeURIComponent(response.headers.get(kNameHeader) || '') || name; } catch (e) { /* kept */ }
            return response.blob().then(function (blob) { return new File([blob], name); });
          });
        })).then(function (files) {
          if (!files.length) {
            say('Nothing that was shared reached the page; share the file again.', 'refused');
            return null;
          }
          return addHanded(files, 'the shared file');
        }).then(function (name) {
          return Promise.all(keys.map(function (key) { return cache.delete(key); })).then(function () { return name; });
        });
      });
    }).catch(function (err) {
      say('The shared file could not be read (' + (err && err.message || err) + ').', 'refused');
      return null;
    });
  }

  // Files added while others are still being looked at wait their turn.
  var queue = Promise.resolve();
  function addFiles(files) {
    if (!files || !files.length) return;
    openGames();
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
    queue = queue.then(function () {
      busy = true;
      return files.reduce(function (p, f) { return p.then(function () { return addOne(f); }); }, Promise.resolve())
        .then(refreshList).then(function () {
          if (changed) say('The game lists the files it has when it starts again.');
        });
    }).then(function () { busy = false; }, function () { busy = false; });
  }

  // The dialog takes the focus, and gives it back to where it came from
  // (the game's picture when that is gone) as it closes.
  var opener = null;
  function showGames() {
    var box = $('games');
    if (box.hidden) {
      opener = document.activeElement;
      box.hidden = false;
      box.focus();
    }
  }
  function openGames() {
    showGames();
    refreshList();
  }
  function closeGames() {
    if (unanswered) unanswered();
    if (busy) return;
    $('games').hidden = true;
    var back = opener && document.contains(opener) && opener.offsetParent !== null ? opener : $('canvas');
    opener = null;
    back.focus();
  }

  var readyNow;
  var filesAreReady = new Promise(function (resolve) { readyNow = resolve; });
  function filesReady(dir, packed) {
    packedDir = packed;
    readyNow();
    var st = window.Module.snaphitStore;
    if (!st || !st.kept) return;  // the page has said why
    $('add-games').hidden = false;
    $('show-games').hidden = false;
    var input = $('game-input');
    $('add-games').addEventListener('click', function () { input.click(); });
    $('games-add').addEventListener('click', function () { input.click(); });
    input.addEventListener('change', function () {
      addFiles(Array.prototype.slice.call(input.files));
      input.value = '';
    });
    $('show-games').addEventListener('click', openGames);
    $('games-close').addEventListener('click', closeGames);
    $('games-restart').addEventListener('click', function () { location.reload(); });
    document.addEventListener('dragover', function (e) {
      if (e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types, 'Files') >= 0) {
        e.preventDefault();
        e.dataTransfer.dropEffect = 'copy';
      }
    });
    document.addEventListener('drop', function (e) {
      if (!e.dataTransfer || !e.dataTransfer.files.length) return;
      e.preventDefault();
      addFiles(Array.prototype.slice.call(e.dataTransfer.files));
    });
  }

  window.SnaphitApp = {
    // Escape in the dialog (page.js hears the page's keys first).
    closeGames: closeGames,
    // `load` loads the game's scripts; `say` and `unsay` show and take back
    // a line of the page's message.
    start: function (module, load, say, unsay) {
      notice = say;
      clearNotice = unsay;
      module.snaphitFilesReady = filesReady;
      var address = linkedAddress();
      var asked = new URLSearchParams(location.search);
      var opened = !address && !asked.has('shared') && asked.has('opened');
      var launches = listenForLaunches(opened);
      if (address) startAfter(module, function () { return takeLink(address); }, 'game');
      else if (asked.has('shared')) startAfter(module, takeShared, 'shared');
      else if (opened && launches) startAfter(module, takeLaunched, 'opened');
      withCurrentPage(function () { whenAlone(load); });
    }
  };
})();
