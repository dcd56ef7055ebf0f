// Touch and pen on the canvas: the finger (or the pen's tip) is where the
// game's pointer goes, and a tap presses there; held and moved it drags,
// lifted it lets go. The mouse keeps its own way (relative motion, in the
// game's host). Over the canvas the browser's own touch gestures are off:
// no scrolling, no double-tap zoom, no long-press menu, no text selection,
// and no mouse events made up from a tap.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  if (!canvas || !window.PointerEvent) return;
  var DOWN = 0, MOVE = 1, UP = 2;
  var playing = null;  // the finger or pen that plays; other fingers are ignored
  var lastX = 0, lastY = 0;

  function send(phase, x, y) {
    var game = window.Module;
    if (game && typeof game._snaphit_touch === 'function') game._snaphit_touch(phase, x, y);
  }
  // CSS pixels of the canvas, which has neither border nor padding.
  function place(e) {
    var r = canvas.getBoundingClientRect();
    lastX = e.clientX - r.left;
    lastY = e.clientY - r.top;
  }
  function direct(e) { return e.pointerType === 'touch' || e.pointerType === 'pen'; }

  canvas.addEventListener('pointerdown', function (e) {
    if (!direct(e)) return;
    e.preventDefault();
    if (playing !== null) return;
    playing = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* a finger already gone */ }
    place(e);
    send(DOWN, lastX, lastY);
  });
  canvas.addEventListener('pointermove', function (e) {
    if (e.pointerId !== playing) return;  // also a pen hovering before it touches
    e.preventDefault();
    place(e);
    send(MOVE, lastX, lastY);
  });
  // A cancelled touch lets go where it last was.
  function lift(e) {
    if (e.pointerId !== playing) return;
    e.preventDefault();
    playing = null;
    if (e.type === 'pointerup') place(e);
    send(UP, lastX, lastY);
  }
  canvas.addEventListener('pointerup', lift);
  canvas.addEventListener('pointercancel', lift);
  // The touch events' own default actions are the scrolling, the zoom and
  // the mouse events after a tap.
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    canvas.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
  // A finger held still on the canvas would otherwise open the menu.
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
})();
