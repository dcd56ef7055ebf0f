// The page's side of the browser host: the few JavaScript calls the host
// makes (drawing, sound, waiting, files), defined in web_page.cpp.
#pragma once

#include <cstdint>

namespace webpage {

void init();
// The room the page gives the picture, in device pixels, and the number of
// device pixels to a CSS pixel.
void area(int& w, int& h, double& dpr);
// The canvas at (x, y) of that room, w x h device pixels, holding
// backingW x backingH pixels (the browser scales them up).
void setCanvasSize(int x, int y, int w, int h, double dpr, int backingW, int backingH);
// Shows the 320x200 RGBA screen on a canvas of w x h pixels; with sharpW > 0
// it is first blown up to sharpW x sharpH without smoothing and then
// smoothed down.
void draw(const uint8_t* rgba, int w, int h, int sharpW, int sharpH);
// On a canvas of 320x200 pixels, shows the rectangle (x, y, w, h) of the
// RGBA screen; the rest is as last drawn.
void drawPart(const uint8_t* rgba, int x, int y, int w, int h);
// Gives the thread to the browser for up to `ms` (0: just long enough for it
// to paint and deliver events); an input event ends the wait early.
void wait(double ms);
// Ends a wait in progress (called from the input handlers).
void wake();
// Web Audio may only start in answer to the player's own click or key.
void startAudio();
void tone(int frequency);  // 0: silence
void saveScreenshot();
// The page's "Keyboard pointer" control is on (see webhost::KeyPointer).
bool pointerKeysOn();
void ended(int status);

}  // namespace webpage
