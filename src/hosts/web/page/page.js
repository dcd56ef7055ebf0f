// Starts the game on the page, or says why it cannot.
(function () {
  'use strict';
  var message = document.getElementById('message');
  var notices = {
    'no-wasm': 'This browser cannot run WebAssembly, which the game needs. ' +
      'Try a current version of Chromium, Firefox or Safari.',
    'no-audio': 'This browser gives the page no sound; the game plays silently.',
    'no-storage': 'This browser keeps no files for this page: high scores last only until it is closed.',
    'store-failed': 'The browser could not store the high scores.',
    'store-conflict': 'Another tab or window changed the stored file since this page read it, so this ' +
      'page did not store its high scores over it; reload to play on the newer one:',
    'set-aside': 'A stored file the game cannot use was set aside; the rest are stored as before:',
    'elsewhere': 'Snap-Hit is open in another tab or window of this browser. It starts here once that one is closed.',
    'update': 'A new version of the page is stored: it starts at the next visit.',
    'ended': 'The game has ended. Reload the page to play again.',
    'failed': 'The game stopped with an error. Reload the page to start again.'
  };
  var shown = {};
  // A line of the message, once; `detail` (a file's name) follows it.
  function notice(kind, detail) {
    var key = kind + (detail ? ':' + detail : '');
    if (shown[key]) return;
    var line = document.createElement('span');
    line.textContent = notices[kind] + (detail ? ' ' + detail + '.' : '') + ' ';
    shown[key] = line;
    message.appendChild(line);
    message.hidden = false;
  }
  function unnotice(kind) {
    if (!shown[kind]) return;
    shown[kind].remove();
    delete shown[kind];
    message.hidden = !message.childNodes.length;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    notice('no-wasm');
    return;
  }
  var canvas = document.getElementById('canvas');
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // Keys go to the game when the canvas, the phone keyboard's field or
  // nothing has focus; a key on a button or in the games dialog stays there,
  // and Tab always moves the focus, so the page never traps the keyboard.
  // This listens on the window before the game does (its scripts load
  // later) and stops the key there: the browser still does what the key
  // does to a control (a button's Enter and Space, Tab's move).
  var games = document.getElementById('games');
  function forGame(e) {
    if (e.key === 'Tab') return false;
    if (!games.hidden) return false;
    var t = e.target;
    return !t || t === window || t === document || t === document.body || t === document.documentElement ||
      t === canvas || t.id === 'keys-field';
  }
  ['keydown', 'keyup', 'keypress'].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (forGame(e)) return;
      e.stopImmediatePropagation();
      // Nothing further on the page hears the key, so the dialog's Escape is
      // answered here.
      if (type === 'keydown' && e.key === 'Escape' && !games.hidden && window.SnaphitApp) {
        e.preventDefault();
        window.SnaphitApp.closeGames();
      }
    }, true);
  });
  // A click in the picture takes the focus back from a button, which the
  // game's own handling of the press would keep it from doing. Not a touch:
  // that would close the phone's keyboard.
  canvas.addEventListener('pointerdown', function (e) {
    if (e.pointerType === 'mouse' && document.activeElement !== canvas) canvas.focus({ preventScroll: true });
  }, true);

  // The keyboard pointer, for a player without a mouse: while it is on, the
  // host moves the game's pointer and presses its button with keys the game
  // never reads (webhost::KeyPointer; the help line names them). Turned on,
  // the picture takes the focus, where those keys work.
  var pointerKeys = document.getElementById('pointer-keys');
  var pointerHelp = document.getElementById('pointer-help');
  pointerKeys.addEventListener('click', function () {
    var on = pointerKeys.getAttribute('aria-pressed') !== 'true';
    pointerKeys.setAttribute('aria-pressed', on ? 'true' : 'false');
    pointerHelp.hidden = !on;
    window.Module.snaphitPointerKeys = on;
    if (on) canvas.focus({ preventScroll: true });
  });

  // Full screen from a button, where the browser allows it; the game's own
  // keys are left as they are.
  var full = document.getElementById('full-screen');
  var root = document.documentElement;
  if (full && document.fullscreenEnabled && root.requestFullscreen) {
    full.hidden = false;
    full.addEventListener('click', function () {
      if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
      else root.requestFullscreen().catch(function () {});
    });
    document.addEventListener('fullscreenchange', function () {
      var on = !!document.fullscreenElement;
      full.setAttribute('aria-pressed', on ? 'true' : 'false');
      full.textContent = on ? 'Leave full screen' : 'Full screen';
    });
  }
  window.Module = {
    snaphitNotice: notice,
    snaphitUnnotice: unnotice,
    snaphitEnded: function (status) { notice(status === 0 ? 'ended' : 'failed'); },
    onAbort: function () { notice('failed'); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };
  // The game files first: they hold the program's start until they are in.
  var scripts = ['demo-files.js', 'snaphit.js'];
  function next() {
    var src = scripts.shift();
    if (!src) return;
    var s = document.createElement('script');
    s.src = src;
    s.onload = next;
    s.onerror = function () { notice('failed'); };
    document.body.appendChild(s);
  }
  // A page that carries its game in itself loads it from there.
  var load = window.SnaphitOnePage ? window.SnaphitOnePage.load : next;
  if (window.SnaphitApp) window.SnaphitApp.start(window.Module, load, notice, unnotice);
  else load();
})();
