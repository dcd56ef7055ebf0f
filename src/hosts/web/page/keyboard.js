// The phone's own keyboard, for the few things the game wants typed: the
// name for a high-score table and the answer to a key prompt. A touch
// screen has no keys, and a canvas never opens the on-screen keyboard, so
// the "Keyboard" button focuses a hidden text field that does; the "Esc"
// button stands for the key the on-screen keyboards lack.
//
// One way in for every key: a keyboard that sends real key names (a
// physical one, or Enter and Backspace on most phones) reaches the game
// through the host's keydown handler, which takes the key and so keeps it
// out of the field. What arrives as typing instead (a phone names its keys
// "Unidentified" and types them, a word at a time while it composes) is
// told apart by comparing the field with what it held before, and each
// character and each deleted one goes to the host as the DOM key it would
// have been ("a", "Backspace"), mapped there as a keydown is.
(function () {
  'use strict';
  var field = document.getElementById('keys-field');
  var open = document.getElementById('keys-open');
  var esc = document.getElementById('keys-esc');
  if (!field || !open || !esc) return;
  // Something for the phone's Backspace to delete: on an empty field some
  // keyboards send nothing at all.
  var kFill = '  ';
  var held = kFill;  // the field's text as last handed over
  var composing = false;

  function send(domKey) {
    var game = window.Module;
    if (!game || typeof game._snaphit_key !== 'function') return;
    var size = game.lengthBytesUTF8(domKey) + 1;
    var text = game._malloc(size);
    game.stringToUTF8(domKey, text, size);
    game._snaphit_key(text);
    game._free(text);
  }
  function refill() {
    field.value = held = kFill;
    try { field.setSelectionRange(kFill.length, kFill.length); } catch (e) { /* not focused */ }
  }
  // The caret stays at the end, so whatever changed starts where the two
  // texts part.
  function handOver() {
    var now = field.value;
    var same = 0;
    while (same < now.length && same < held.length && now[same] === held[same]) same++;
    for (var i = same; i < held.length; i++) send('Backspace');
    Array.from(now.slice(same)).forEach(send);
    held = now;
    if (!composing) refill();
  }
  // A key the host took on its keydown (it listens first, on the window)
  // is the game's already; should the browser type it anyway, it is not
  // handed over a second time.
  var taken = false;
  field.addEventListener('keydown', function (e) { taken = e.defaultPrevented; });
  field.addEventListener('input', function () {
    if (!taken) return handOver();
    held = field.value;
    if (!composing) refill();
  });
  field.addEventListener('compositionstart', function () { composing = true; });
  field.addEventListener('compositionend', function () {
    composing = false;
    handOver();
  });
  // Enter ends what was typed (the name, the answer): the keyboard goes
  // away and gives the picture its room back. The key itself has reached
  // the game through the host's keydown handler by then.
  field.addEventListener('keyup', function (e) {
    taken = false;
    if (e.key === 'Enter') field.blur();
  });
  function shown(yes) {
    open.setAttribute('aria-pressed', yes ? 'true' : 'false');
    document.documentElement.classList.toggle('keys-open', yes);
  }
  field.addEventListener('focus', function () {
    refill();
    shown(true);
  });
  field.addEventListener('blur', function () { shown(false); });

  // The buttons take no focus, so the keyboard stays open while they are
  // tapped.
  [open, esc].forEach(function (button) {
    button.addEventListener('mousedown', function (e) { e.preventDefault(); });
  });
  open.addEventListener('click', function () {
    if (document.activeElement === field) field.blur();
    else field.focus();
  });
  esc.addEventListener('click', function () { send('Escape'); });

  // While the on-screen keyboard covers part of the window the page fits
  // the part that is left and does not scroll: the host lays the picture
  // out again in it.
  var view = window.visualViewport;
  if (view) {
    var fit = function () {
      var root = document.documentElement;
      var covered = view.height < window.innerHeight - 1;
      root.style.height = covered ? view.height + 'px' : '';
      if (window.scrollX || window.scrollY) window.scrollTo(0, 0);
      window.dispatchEvent(new Event('resize'));
    };
    view.addEventListener('resize', fit);
    view.addEventListener('scroll', function () {
      if (window.scrollX || window.scrollY) window.scrollTo(0, 0);
    });
  }
})();
