// JavaScript behind webpage::: every call that waits suspends the program
// with Asyncify and resumes it from the browser's event loop.
#include "hosts/web/web_page.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, snaphit_init, (), {
  var s = Module.snaphit = Module.snaphit || {};
  s.canvas = document.getElementById('canvas');
  s.ctx = s.canvas.getContext('2d', {alpha: false});
  s.screen = document.createElement('canvas');
  s.screen.width = 320;
  s.screen.height = 200;
  s.screenCtx = s.screen.getContext('2d', {alpha: false});
  s.image = s.screenCtx.createImageData(320, 200);
  s.sharp = document.createElement('canvas');
  s.sharpCtx = s.sharp.getContext('2d', {alpha: false});
  s.wake = null;
  s.shots = 0;
  // A message comes back sooner than a zero timeout, which browsers stretch
  // to 4 ms once timeouts nest.
  s.channel = new MessageChannel();
  // A new device pixel ratio (zoom, another monitor) lays the picture out
  // again, as a resize does.
  var watchRatio = function() {
    if (!window.matchMedia) return;
    var q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var changed = function() { q.removeEventListener('change', changed); window.dispatchEvent(new Event('resize')); watchRatio(); };
    if (q.addEventListener) q.addEventListener('change', changed);
  };
  watchRatio();
  s.channel.port1.onmessage = function() { if (s.yielded) { var f = s.yielded; s.yielded = null; f(); } };
});

EM_JS(void, snaphit_area, (int* w, int* h, double* dpr), {
  var stage = document.getElementById('stage');
  var ratio = window.devicePixelRatio || 1;
  var r = stage ? stage.getBoundingClientRect() : {width: window.innerWidth, height: window.innerHeight};
  // A hair under a whole device pixel still counts as one.
  HEAP32[w >> 2] = Math.floor(r.width * ratio + 0.01);
  HEAP32[h >> 2] = Math.floor(r.height * ratio + 0.01);
  HEAPF64[dpr >> 3] = ratio;
});

EM_JS(void, snaphit_set_canvas_size, (int x, int y, int w, int h, double dpr, int backingW, int backingH), {
  var c = Module.snaphit.canvas;
  if (c.width !== backingW) c.width = backingW;
  if (c.height !== backingH) c.height = backingH;
  c.style.width = (w / dpr) + 'px';
  c.style.height = (h / dpr) + 'px';
  c.style.left = (x / dpr) + 'px';
  c.style.top = (y / dpr) + 'px';
});

EM_JS(void, snaphit_draw, (const uint8_t* rgba, int w, int h, int sharpW, int sharpH), {
  var s = Module.snaphit;
  s.image.data.set(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
  s.screenCtx.putImageData(s.image, 0, 0);
  if (sharpW > 0) {
    if (s.sharp.width !== sharpW || s.sharp.height !== sharpH) {
      s.sharp.width = sharpW;
      s.sharp.height = sharpH;
    }
    s.sharpCtx.imageSmoothingEnabled = false;
    s.sharpCtx.drawImage(s.screen, 0, 0, sharpW, sharpH);
    s.ctx.imageSmoothingEnabled = true;
    s.ctx.imageSmoothingQuality = 'high';
    s.ctx.drawImage(s.sharp, 0, 0, w, h);
  } else {
    s.ctx.imageSmoothingEnabled = false;
    s.ctx.drawImage(s.screen, 0, 0, w, h);
  }
});

// Only the rectangle (x, y, w, h) of the screen changed: on a canvas of
// 320x200 that the browser scales, a pointer move then repaints a few
// pixels, not the whole picture.
EM_JS(void, snaphit_draw_part, (const uint8_t* rgba, int x, int y, int w, int h), {
  var s = Module.snaphit;
  // Only the rows that changed travel into the page's copy of the screen.
  var from = y * 320 * 4, to = (y + h) * 320 * 4;
  s.image.data.set(HEAPU8.subarray(rgba + from, rgba + to), from);
  s.screenCtx.putImageData(s.image, 0, 0, x, y, w, h);
  s.ctx.putImageData(s.image, 0, 0, x, y, w, h);
});

EM_JS(void, snaphit_wait, (double ms), {
  Asyncify.handleSleep(function(wakeUp) {
    var s = Module.snaphit;
    var timer = 0;
    var done = false;
    var finish = function() {
      if (done) return;
      done = true;
      if (timer) clearTimeout(timer);
      s.wake = null;
      s.yielded = null;
      wakeUp();
    };
    s.wake = finish;
    if (ms > 0) {
      timer = setTimeout(finish, ms);
    } else {
      s.yielded = finish;
      s.channel.port2.postMessage(0);
    }
  });
});

// Called from inside an event handler, which runs in the program's own
// call: the program resumes only once the handler has returned.
EM_JS(void, snaphit_wake, (), {
  var s = Module.snaphit;
  if (s.wake) { var f = s.wake; Promise.resolve().then(f); }
});

// The context is made at the player's first click or key; each tone gets an
// oscillator of its own, stopped once the tone has faded, and the context is
// suspended once that oscillator has ended: between tones nothing plays and
// the browser's audio thread sleeps. The next tone resumes it (the page has
// had its click by then, so the browser lets it).
EM_JS(void, snaphit_start_audio, (), {
  var s = Module.snaphit;
  if (s.audio === undefined) {
    var Context = window.AudioContext || window.webkitAudioContext;
    s.audio = null;
    if (!Context) { if (Module.snaphitNotice) Module.snaphitNotice('no-audio'); return; }
    try {
      var ctx = new Context();
      var gain = ctx.createGain();
      gain.gain.value = 0;
      gain.connect(ctx.destination);
      // asleep: suspended by us (the state says so only once the browser has done it)
      s.audio = {ctx: ctx, gain: gain, osc: null, asleep: false};
      if (ctx.suspend) { ctx.suspend(); s.audio.asleep = true; }
    } catch (e) {
      if (Module.snaphitNotice) Module.snaphitNotice('no-audio');
      return;
    }
  }
  // A tone asked for before the browser let the page sound.
  var a = s.audio;
  if (a && a.osc && (a.asleep || a.ctx.state === 'suspended')) { a.asleep = false; a.ctx.resume(); }
});

EM_JS(void, snaphit_tone, (int frequency), {
  var a = Module.snaphit.audio;
  if (!a) return;
  var t = a.ctx.currentTime;
  // A few milliseconds' slope, so that starts and stops do not click.
  a.gain.gain.cancelScheduledValues(t);
  if (frequency > 0) {
    if (a.asleep || a.ctx.state === 'suspended') { a.asleep = false; a.ctx.resume(); }
    if (!a.osc) {
      a.osc = a.ctx.createOscillator();
      a.osc.type = 'square';
      a.osc.connect(a.gain);
      a.osc.start(t);
    }
    a.osc.frequency.setValueAtTime(frequency, t);
    a.gain.gain.setTargetAtTime(0.15, t, 0.002);
  } else if (a.osc) {
    var osc = a.osc;
    a.gain.gain.setTargetAtTime(0, t, 0.002);
    osc.stop(t + 0.02);  // ten time constants: silent by then
    // Silent from then on: the context sleeps unless a new tone began.
    osc.onended = function() {
      if (!a.osc && !a.asleep && a.ctx.suspend) { a.asleep = true; a.ctx.suspend(); }
    };
    a.osc = null;
  }
});

EM_JS(void, snaphit_save_screenshot, (), {
  var s = Module.snaphit;
  var n = ++s.shots;
  s.screen.toBlob(function(blob) {
    if (!blob) return;
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = 'snaphit-' + String(n).padStart(4, '0') + '.png';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(a.href); }, 1000);
  }, 'image/png');
});

EM_JS(int, snaphit_pointer_keys_on, (), {
  return Module.snaphitPointerKeys ? 1 : 0;
});

EM_JS(void, snaphit_ended, (int status), {
  if (Module.snaphitEnded) Module.snaphitEnded(status);
});

// clang-format on

namespace webpage {

void init() { snaphit_init(); }
void area(int& w, int& h, double& dpr) { snaphit_area(&w, &h, &dpr); }
void setCanvasSize(int x, int y, int w, int h, double dpr, int backingW, int backingH) {
  snaphit_set_canvas_size(x, y, w, h, dpr, backingW, backingH);
}
void draw(const uint8_t* rgba, int w, int h, int sharpW, int sharpH) {
  snaphit_draw(rgba, w, h, sharpW, sharpH);
}
void drawPart(const uint8_t* rgba, int x, int y, int w, int h) { snaphit_draw_part(rgba, x, y, w, h); }
void wait(double ms) { snaphit_wait(ms); }
void wake() { snaphit_wake(); }
void startAudio() { snaphit_start_audio(); }
void tone(int frequency) { snaphit_tone(frequency); }
void saveScreenshot() { snaphit_save_screenshot(); }
bool pointerKeysOn() { return snaphit_pointer_keys_on() != 0; }
void ended(int status) { snaphit_ended(status); }

}  // namespace webpage
