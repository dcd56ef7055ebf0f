// The SDL host's input: the player's pointer, buttons and keys fed to the
// machine, and the window's own keys.
//
// The pointer (the driver's position is what the game sees; the OS pointer
// is what the player moves):
// - While the OS pointer is over the window and inside the range the game
//   allows, the two are the same place and only the drawn pointer shows.
// - When the player pushes past the range's edge, the driver holds the
//   pointer at the edge (the game pauses on exactly that corner) and the OS
//   pointer goes on. It is not warped back: that would trap it in the window
//   whenever the range does not reach the window's edge, and the player must
//   be able to leave. The OS arrow shows instead, so the player sees where
//   the hand is; moving back into the range picks the pointer up again at
//   the edge, where the drawn pointer waits.
// - When the game moves the pointer (a screen's start place, the CAM pull, a
//   new range that pushes it inside), the OS pointer is warped to the same
//   place, but only while it is over the window: a player who has left is
//   not pulled back in. The warps' own motion events are not fed back
//   (sdlhost::WarpEchoes), so a small window cannot round the game's
//   position away, nor can a late echo move the pointer back.
// - No grab and no relative mode: both would keep the player in.
#include "hosts/sdl/sdl_host.h"

#include <cstdio>

#include "hosts/common/press_rule.h"

namespace {

int hostButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

}  // namespace

void SdlHost::handleEvent(const SDL_Event& e, Brought& brought) {
  switch (e.type) {
    case SDL_QUIT: throw ProgramExit{0};
    case SDL_WINDOWEVENT:
      if (e.window.windowID != SDL_GetWindowID(window_)) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: throw ProgramExit{0};
        case SDL_WINDOWEVENT_ENTER: pointerInside_ = true; break;
        case SDL_WINDOWEVENT_LEAVE: pointerInside_ = false; break;
        case SDL_WINDOWEVENT_RESIZED:  // the player's size sets the scale F10 keeps
          if (!fullScreen()) scale_ = sdlhost::windowScale(e.window.data1, e.window.data2);
          break;
        // The button-up goes to whichever window has the pointer then.
        case SDL_WINDOWEVENT_FOCUS_LOST: releaseButtons(); break;
        default: break;
      }
      // Whatever happened to the window (exposed, resized, shown), draw it afresh.
      redraw_ = true;
      updateCursor();
      brought = Brought::input;
      break;
    case SDL_MOUSEMOTION:
      if (!feedsInput_) break;
      if (echoes_.isEcho({e.motion.x, e.motion.y}, e.motion.timestamp)) break;
      pointerMoved(e.motion.x, e.motion.y);
      if (motionSince_ == 0) motionSince_ = e.motion.timestamp == 0 ? 1 : e.motion.timestamp;
      if (brought == Brought::nothing) brought = Brought::pointer;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = hostButton(e.button.button);
      if (button == 0 || !feedsInput_) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // The place comes with the press: a click without a move before it
      // (the window opened under the pointer) lands where it is. SDL gives
      // a button the last place it saw, so one that comes before a warp's
      // echo has the place from before the warp and would undo it; and a
      // release's place is never needed.
      if (down && !echoes_.awaiting(e.button.timestamp)) pointerMoved(e.button.x, e.button.y);
      brought = Brought::input;
      // While the desktop arrow shows, the player is pointing past the
      // game's pointer, which waits at the edge: hosts::pressReachesGame
      // says whether the press is meant for the game. A release goes with
      // its press; the buttons held when the arrow appeared were let go then.
      const hosts::MousePoint hand = hosts::windowToMouse(e.button.x, e.button.y, windowViewport());
      if (down ? !hosts::pressReachesGame(hand, machine::pointer()) : !heldButtons_.held(button))
        break;
      heldButtons_.feed(button, down);
      break;
    }
    case SDL_KEYDOWN: {
      brought = Brought::input;
      if (handleHostKey(e.key) || !feedsInput_) break;
      const std::string key =
          sdlhost::keyFromKeyDown(e.key.keysym.sym, (e.key.keysym.mod & KMOD_NUM) != 0);
      if (!key.empty()) machine::feedKey(key);
      break;
    }
    case SDL_RENDER_DEVICE_RESET:  // every texture is gone
      if (renderer_ == nullptr) break;
      if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
      sharp_ = nullptr;
      SDL_DestroyTexture(screen_);
      screen_ = createScreenTexture();
      redraw_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      redraw_ = true;
      break;
    case SDL_TEXTINPUT:
      if (!feedsInput_) break;
      for (const std::string& key : hosts::keysFromText(e.text.text)) machine::feedKey(key);
      brought = Brought::input;
      break;
    default: break;
  }
}

// F9 saves the recording, F10 square pixels / 4:3, F11 and Alt+Enter full
// screen, F12 screenshot.
// The game never sees them; held keys do not repeat them.
bool SdlHost::handleHostKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const bool altEnter =
      (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
  if (sym != SDLK_F9 && sym != SDLK_F10 && sym != SDLK_F11 && sym != SDLK_F12 && !altEnter) return false;
  if (key.repeat != 0) return true;
  if (sym == SDLK_F9) {
    if (onSaveRecording) onSaveRecording();
  } else if (sym == SDLK_F10) toggleMonitorAspect();
  else if (sym != SDLK_F12) toggleFullScreen();
  else if (saveScreenshot().empty())
    std::fprintf(stderr, "snaphit: could not write a screenshot (snaphit-NNNN.png) in the current folder\n");
  return true;
}

void SdlHost::releaseButtons() { heldButtons_.releaseAll(); }

void SdlHost::pointerMoved(int wx, int wy) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // While a button is held SDL follows the pointer outside the window too.
  pointerInside_ = wx >= 0 && wy >= 0 && wx < w && wy < h;
  const hosts::MousePoint m = hosts::windowToMouse(wx, wy, windowViewport());
  machine::feedPointerPosition(m.x, m.y);
  const machine::PointerView p = machine::pointer();
  driverX_ = p.x, driverY_ = p.y;
  strayed_ = p.x != m.x || p.y != m.y;
  updateCursor();
}

void SdlHost::pointerWarped(int, int) { warpPending_ = true; }

// The game moved the pointer (or a new range moved it): bring the OS pointer along.
void SdlHost::followDriver() {
  const machine::PointerView p = machine::pointer();
  if (!warpPending_ && p.x == driverX_ && p.y == driverY_) return;
  warpPending_ = false;
  driverX_ = p.x, driverY_ = p.y;
  if (!pointerInside_) return;
  const hosts::MousePoint w = sdlhost::mouseToWindow(p.x, p.y, windowViewport());
  // Noted first: an event may be stamped while the warp is made.
  echoes_.warped(w, SDL_GetTicks());
  SDL_WarpMouseInWindow(window_, w.x, w.y);
  ++spoke_;
  strayed_ = false;
  updateCursor();
}

void SdlHost::updateCursor() {
  const bool show = !pointerInside_ || strayed_;
  if (show == cursorShown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  ++spoke_;
  cursorShown_ = show;
  // A button held into the edge is let go there, where the game's pointer
  // stays; its release, later and under the desktop arrow, is not the game's.
  if (show) releaseButtons();
}
