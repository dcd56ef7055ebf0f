// The SDL host's presenting and idling: the window, what it shows, and the
// host's sleep while the game waits.
//
// Presenting:
// - The game never says "show it now"; every platform call polls, and poll()
//   presents when machine::changeCount() has moved, at most once a display
//   frame. A change held back by the limiter goes out on a later poll (the
//   game polls all the time, also in its waits).
// - A frame caught while the game has the pointer hidden for its drawing
//   waits for the show, at most a frame (hosts::PresentPacer).
// - Only what changed is composed, scaled and sent to the window surface
//   (hosts/common/frame_damage.h); SNAPHIT_PRESENT=renderer draws the whole
//   frame through an SDL renderer instead.
// - Square pixels are scaled by whole multiples with nearest; the 4:3
//   picture is first blown up by whole multiples and then smoothed down to
//   its size, so rows of unequal height do not show.
//
// Idling: the idle rule (hosts/common/idle_rule.h) decides when the game has
// gone quiet; sleepUntilDue() then waits on the window system's connection
// until the moment the rule names or an event, which wakes it at once (on an
// X server in poll() itself, hosts/sdl/window_wait.h; elsewhere in
// SDL_WaitEventTimeout).
#include "hosts/sdl/sdl_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bytes/utf8_path.h"
#include "png/png_write.h"
#include "hosts/sdl/desktop.h"

namespace {

constexpr size_t kLatenciesKept = 100000;
constexpr int kRgbBytes = 3;
constexpr int kFirstShot = 1, kLastShot = 9999;

// SNAPHIT_PRESENT=renderer draws through an SDL renderer (GPU-backed where the
// desktop has one) instead of the window surface.
bool wantRenderer() {
  const char* how = std::getenv("SNAPHIT_PRESENT");
  return how != nullptr && std::strcmp(how, "renderer") == 0;
}

// The window surface is ours to draw into when its pixels are 32-bit with
// 8 bits a channel; `layout` says where each channel goes.
bool surfaceLayout(const SDL_Surface* surface, hosts::PixelLayout& layout) {
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
  const SDL_PixelFormat& f = *surface->format;
  if (f.Rloss != 0 || f.Gloss != 0 || f.Bloss != 0) return false;
  layout = {f.Rshift, f.Gshift, f.Bshift};
  return true;
}

}  // namespace

// The window surface when its pixels are ours to draw into, else a
// renderer; "" when one of them can be had, else why not.
std::string SdlHost::chooseDrawing() {
  if (!wantRenderer() && surfaceLayout(SDL_GetWindowSurface(window_), layout_)) {
    surfacePath_ = true;
    return "";
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ != nullptr) screen_ = createScreenTexture();
  if (screen_ != nullptr) return "";
  const std::string why = sdlhost::failure("SDL_CreateRenderer");
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  return why;
}

SDL_Texture* SdlHost::createScreenTexture() {
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24,
                                     SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (t != nullptr) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  return t;
}

void SdlHost::sleepUntilDue(uint64_t now) {
  const uint64_t due = idle_.wakeAt(now, clock_.tickStart(clock_.tickAt(now) + 1), frameDue(now));
  if (due <= now) return;
  // Whole milliseconds, rounded up: waking a little late costs nothing, the
  // clock itself stays exact; waking early would only sleep again.
  const uint64_t hz = clock_.counterHz();
  const uint64_t ms = ((due - now) * 1000 + hz - 1) / hz;
  SDL_Event e;
  Brought brought = Brought::nothing;
  ++sleeps_;
  const int timeout = static_cast<int>(std::min<uint64_t>(ms, INT32_MAX));
  if (wait_->own()) {
    const uint64_t spokeAt = presents_ + spoke_;
    // Nothing came: nothing to ask SDL for.
    if (wait_->wait(timeout, spokeAt != quietAt_)) {
      SDL_PumpEvents();
      ++spoke_;
      lastChores_ = counter();
      while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) handleEvent(e, brought);
    } else {
      quietAt_ = spokeAt;
    }
  } else {
    if (SDL_WaitEventTimeout(&e, timeout) == 1) {
      handleEvent(e, brought);
      while (SDL_PollEvent(&e)) handleEvent(e, brought);
    }
    lastChores_ = counter();
  }
  followDriver();
  const uint64_t after = counter();
  lastPump_ = after;  // the wait asked the window system already
  present(after, false);
  // The game did not run while the host slept: what changed is the host's.
  polledChange_ = lastChange_ = machine::changeCount();
  idle_.woke(after, brought);
}

hosts::Viewport SdlHost::windowViewport() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return hosts::fitViewport(w, h, monitorAspect_);
}

hosts::Viewport SdlHost::outputViewport() const {
  int w = 0, h = 0;
  outputSize(w, h);
  return hosts::fitViewport(w, h, monitorAspect_);
}

void SdlHost::outputSize(int& w, int& h) const {
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0)
    SDL_GetWindowSizeInPixels(window_, &w, &h);
}

std::vector<uint8_t> SdlHost::shownPixels(int& w, int& h) {
  outputSize(w, h);
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  if (renderer_ != nullptr) {
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3);
    return rgb;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->w != w || surface->h != h) return rgb;
  SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                    SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3);
  return rgb;
}

bool SdlHost::fullScreen() const {
  return ownFullScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlHost::toggleFullScreen() {
  if (fullScreen()) leaveFullScreen();
  else enterFullScreen();
  redraw_ = true;
  warpPending_ = true;  // the picture moved under the pointer
}

// On an X server without a window manager nobody honours a full-screen
// request (SDL would believe the window had grown and draw a cropped, zoomed
// picture into it), so there the window itself covers the display.
void SdlHost::enterFullScreen() {
  if (!sdlhost::windowManagerRuns(window_)) {
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &bounds) != 0)
      return;
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    ownFullScreen_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    return;
  }
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Back to the window the scale and the picture's shape call for now: F10
// may have changed the shape meanwhile, and not every video driver gives
// back the size the window had.
void SdlHost::leaveFullScreen() {
  if (ownFullScreen_) {
    ownFullScreen_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
  }
  applyWindowSize();
}

void SdlHost::toggleMonitorAspect() {
  // Keep the window's scale: 3x square pixels becomes 3x 4:3 and back. The
  // scale is the one last set or resized to: right after a full-screen
  // change the window's own size may not have settled yet.
  monitorAspect_ = !monitorAspect_;
  applyWindowSize();
  redraw_ = true;
  warpPending_ = true;
}

void SdlHost::applyWindowSize() {
  if (fullScreen()) return;  // leaveFullScreen applies it
  SDL_SetWindowSize(window_, kScreenWidth * scale_,
                    (monitorAspect_ ? sdlhost::kMonitorHeight : kScreenHeight) * scale_);
}

// `drawing`: the game changed the screen a call or two ago, so it may still
// be in the middle of drawing something.
void SdlHost::present(uint64_t now, bool drawing) {
  if (!pacer_.behind() && !redraw_) {
    unshown_ = false;
    return;
  }
  if (!unshown_) unshown_ = true, unshownSince_ = now;
  const bool limited = (presents_ > 0 && now - lastPresent_ < presentSpacing()) ||
                       (drawing && now - unshownSince_ < frameInterval_);
  if (!pacer_.due(double(now), double(frameInterval_), redraw_, limited)) return;
  const bool whole = redraw_;
  redraw_ = false;
  unshown_ = false;
  lastPresent_ = now;
  if (surfacePath_) drawSurface(whole);
  else draw();
  ++presents_;
}

// A move of the pointer alone goes out at half a frame from the last: a
// hand at 50 moves a second is then shown at each move, as it comes, and
// not held for the next frame's moment (a second wake a move).
uint64_t SdlHost::presentSpacing() const {
  const bool pointerOnly = surfacePath_ && !redraw_ && machine::pictureChangeCount() == shownPicture_;
  return pointerOnly ? frameInterval_ / 2 : frameInterval_;
}

// When the frame held back now is to be shown, or 0 when none is.
uint64_t SdlHost::frameDue(uint64_t now) const {
  if (!unshown_) return 0;
  uint64_t due = std::max(now, lastPresent_ + presentSpacing());
  if (!machine::pointer().shown)  // the pacer waits a frame for the show
    due = std::max(due, static_cast<uint64_t>(pacer_.hiddenSince()) + frameInterval_);
  return due;
}

// Only what changed is composed, scaled and sent; the whole window after
// anything happened to it.
void SdlHost::drawSurface(bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || !surfaceLayout(surface, layout_)) {
    redraw_ = true;  // try again with the next frame
    return;
  }
  if (whole || surface->w != surfaceW_ || surface->h != surfaceH_) {
    whole = true;
    surfaceW_ = surface->w, surfaceH_ = surface->h;
    damage_.invalidate();
  }
  const machine::PointerView pointer = machine::pointer();
  // A pointer move alone leaves the picture as it was: nothing to compare,
  // no colours to work out again.
  const uint64_t picture = machine::pictureChangeCount();
  const bool pictureSame = !whole && picture == shownPicture_;
  shownPicture_ = picture;
  const std::vector<hosts::Rect> rects =
      damage_.take(machine::screenPixels(), machine::paletteLevels(), pointer, pictureSame);
  if (!pictureSame) frame_.setPalette(machine::paletteLevels());
  if (rects.empty() && !whole) return;
  for (const hosts::Rect& r : rects) frame_.compose(r, machine::screenPixels(), pointer);
  const hosts::Viewport vp = hosts::fitViewport(surface->w, surface->h, monitorAspect_);
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  damaged_.clear();
  for (const hosts::Rect& r : rects) {
    const hosts::Rect out = hosts::scaleInto(
        frame_, r, vp, static_cast<uint8_t*>(surface->pixels), surface->pitch, layout_);
    if (out.w > 0 && out.h > 0) damaged_.push_back({out.x, out.y, out.w, out.h});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) SDL_UpdateWindowSurface(window_);
  else SDL_UpdateWindowSurfaceRects(window_, damaged_.data(), static_cast<int>(damaged_.size()));
  ++pushes_;
  if (motionSince_ != 0) {
    if (motionLatencies_.size() < kLatenciesKept) motionLatencies_.push_back(SDL_GetTicks() - motionSince_);
    motionSince_ = 0;
  }
}

void SdlHost::draw() {
  if (screen_ == nullptr) return;  // lost with its device and not made again
  machine::composeView(rgb_, true);
  SDL_UpdateTexture(screen_, nullptr, rgb_.data(), kScreenWidth * kRgbBytes);
  const hosts::Viewport vp = outputViewport();
  const SDL_Rect dst{vp.x, vp.y, vp.w, vp.h};
  SDL_Texture* source = screen_;
  const hosts::Size cover = hosts::wholeMultipleCover(vp);
  if (cover.w > 0 && SDL_RenderTargetSupported(renderer_)) {
    // Blow up by whole multiples (at least the final size), then smooth down.
    const int w = cover.w, h = cover.h;
    if (sharp_ == nullptr || sharpW_ != w || sharpH_ != h) {
      if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
      sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
      sharpW_ = w, sharpH_ = h;
      if (sharp_ != nullptr) SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
    }
    if (sharp_ != nullptr && SDL_SetRenderTarget(renderer_, sharp_) == 0) {
      SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      source = sharp_;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

std::string SdlHost::saveScreenshot() {
  namespace fs = std::filesystem;
  RgbScreen rgb{};
  machine::composeView(rgb, true);
  for (int n = kFirstShot; n <= kLastShot; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "snaphit-%04d.png", n);
    const fs::path file = screenshotFolder.empty() ? pathFromUtf8(name) : pathFromUtf8(screenshotFolder) / pathFromUtf8(name);
    const std::string path = utf8Of(file);
    // Any entry of that name is taken, also a symlink that points nowhere:
    // a screenshot never writes through one.
    std::error_code ec;
    if (fs::symlink_status(file, ec).type() != fs::file_type::not_found) continue;
    if (!writeRgbPng(path, rgb, kScreenWidth, kScreenHeight)) return "";
    return path;
  }
  return "";
}
