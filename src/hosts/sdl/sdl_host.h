// SDL2 host: window, pointer, keyboard, speaker, clock. Its member
// functions are kept by what they do: the object and its poll in
// sdl_host.cpp, the player's input in sdl_input.cpp, the window and what
// it shows (and the host's sleep) in sdl_present.cpp, the speaker in
// sdl_sound.cpp.
//
// One object owns SDL for its lifetime (SDL_Init in the constructor, SDL_Quit
// in the destructor); create it, setHost it, run the game, then
// setHost(nullptr) before it goes.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/host.h"
#include "hosts/common/frame_damage.h"
#include "hosts/common/live_host.h"
#include "hosts/sdl/host_mapping.h"
#include "hosts/sdl/sdl_sound.h"
#include "hosts/sdl/window_wait.h"

struct SdlHostOptions {
  int scale = 3;               // window size, in whole multiples of 320
  bool monitorAspect = false;  // start with the 4:3 picture
  bool fullScreen = false;
};

// SDL could not give us a window; the message says why.
struct SdlHostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The options a player sets from outside: SNAPHIT_ASPECT=4:3 starts in 4:3.
SdlHostOptions hostOptionsFromEnvironment();

namespace sdlhost {
// What SDL said went wrong, after `what`.
std::string failure(const char* what);
// Why no window came up when SDL found no display: the displays the
// environment names (either may be null), or that it names none.
std::string noDisplayMessage(const char* x11, const char* wayland);
}  // namespace sdlhost

class SdlHost final : public hosts::LiveHost {
 public:
  explicit SdlHost(const SdlHostOptions& options = {});
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void poll() override;
  void pointerWarped(int x, int y) override;

  // A poll that never sleeps, for a caller that keeps the pace itself (a
  // demo that has fallen behind its recording).
  void pollAwake();

  // --- for the tests and the host keys ---------------------------------------
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  bool hasSound() const { return speaker_.available(); }
  bool soundDeviceOpen() const { return speaker_.deviceOpen(); }
  int soundDeviceSamples() const { return speaker_.deviceSamples(); }
  int sampleRate() const { return speaker_.sampleRate(); }
  int soundingFrequency() const { return speaker_.frequency(); }  // 0: silent
  sdlhost::Speaker& speaker() { return speaker_; }
  bool monitorAspect() const { return monitorAspect_; }
  int scale() const { return scale_; }  // the window's size as the player last set it
  bool fullScreen() const;
  // Where the picture lies in window coordinates (mouse) and in the
  // renderer's output pixels (drawing); the same unless the desktop scales.
  hosts::Viewport windowViewport() const;
  hosts::Viewport outputViewport() const;
  uint64_t presentCount() const { return presents_; }
  uint64_t pushCount() const { return pushes_; }   // frames that sent pixels
  uint64_t sleepCount() const { return sleeps_; }  // waits for the next due moment
  uint64_t pollCount() const { return polls_; }
  uint64_t toneCount() const { return tones_; }    // tones that sounded and waited
  bool drawsOnWindowSurface() const { return surfacePath_; }
  // For the benchmarks: from the last tone's call until the sound device
  // asked for its first samples (ms; -1 before any), and from each pointer
  // motion event to the frame that showed it (ms, SDL's event clock).
  double lastToneStartMs() const { return speaker_.lastToneStartMs(); }
  const std::vector<uint32_t>& motionLatencies() const { return motionLatencies_; }
  // The window's pixels as last presented, RGB, and their size.
  std::vector<uint8_t> shownPixels(int& w, int& h);
  void outputSize(int& w, int& h) const;
  // Saves the screen as the player sees it to the next free
  // snaphit-NNNN.png in screenshotFolder (empty: the current directory);
  // returns its name, or "".
  std::string saveScreenshot();
  std::string screenshotFolder;
  void toggleMonitorAspect();
  void toggleFullScreen();
  // Off while a recording plays: the player's pointer, buttons and keys
  // then reach no one; the window's own keys and closing it still work.
  void setFeedsInput(bool on) { feedsInput_ = on; }
  // F9, the window's key that saves the recording so far; unset, F9 does nothing.
  std::function<void()> onSaveRecording;

 private:
  // What a run of window events brought the game: a pointer move alone asks
  // nothing of the game's time (it is drawn by the host), more does.
  using Brought = hosts::IdleRule::Seen;
  void openAudio();
  void pump(bool mayIdle);
  std::string chooseDrawing();
  SDL_Texture* createScreenTexture();
  void handleEvent(const SDL_Event& e, Brought& brought);
  bool handleHostKey(const SDL_KeyboardEvent& key);
  void pointerMoved(int wx, int wy);
  void followDriver();
  void updateCursor();
  void releaseButtons();
  void present(uint64_t now, bool drawing);
  uint64_t frameDue(uint64_t now) const;
  uint64_t presentSpacing() const;
  void drawSurface(bool whole);
  void draw();
  void sleepUntilDue(uint64_t now);
  void enterFullScreen();
  void leaveFullScreen();
  void applyWindowSize();
  uint64_t counter() const override;
  void sound(int frequency) override;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;  // 320x200, drawn with nearest
  SDL_Texture* sharp_ = nullptr;   // whole-multiple copy for the 4:3 picture
  int sharpW_ = 0, sharpH_ = 0;
  // The window surface and what of it is out of date.
  bool surfacePath_ = false;
  hosts::PixelLayout layout_;
  hosts::FrameDamage damage_;
  hosts::ComposedFrame frame_;
  std::vector<SDL_Rect> damaged_;
  int surfaceW_ = 0, surfaceH_ = 0;
  uint64_t shownPicture_ = 0;  // machine::pictureChangeCount() as last taken

  sdlhost::Speaker speaker_;
  uint32_t motionSince_ = 0;  // SDL ticks of the first motion not shown yet
  std::vector<uint32_t> motionLatencies_;
  RgbScreen rgb_{};

  bool monitorAspect_ = false;
  int scale_ = 3;
  // Full screen made by covering the display with the window (no window
  // manager to ask), and where the window was before.
  bool ownFullScreen_ = false;
  int windowedX_ = 0, windowedY_ = 0;

  // Presenting and idling.
  uint64_t frameInterval_ = 0, lastPresent_ = 0;
  bool redraw_ = true;  // the window needs drawing whatever changed
  uint64_t presents_ = 0, pushes_ = 0, sleeps_ = 0, polls_ = 0, tones_ = 0;
  hosts::PresentPacer pacer_;
  bool unshown_ = false;  // a change waits to be shown, since unshownSince_
  uint64_t unshownSince_ = 0;
  uint64_t polledChange_ = ~uint64_t{0};  // the change count as the last call left it
  int callsSinceDrawing_ = 0;
  uint64_t lastChange_ = ~uint64_t{0};
  uint64_t lastPump_ = 0, pumpInterval_ = 0;  // when the window system was last asked for events
  uint64_t lastChores_ = 0;                    // when SDL was last asked for events itself
  std::unique_ptr<sdlhost::WindowWait> wait_;  // the sleep on the window system's connection
  // Uses of the connection besides presents (asking for events, warps,
  // cursor changes), and presents_ + spoke_ when a wait last brought nothing.
  uint64_t spoke_ = 0, quietAt_ = ~uint64_t{0};

  // Pointer.
  bool pointerInside_ = false;  // the OS pointer is over our window
  bool strayed_ = false;        // ...but outside the range the game allows
  bool cursorShown_ = true;
  int driverX_ = -1, driverY_ = -1;  // the driver's place as we last left it
  bool warpPending_ = false;
  sdlhost::WarpEchoes echoes_;  // the warps whose own motion events are still to come
  hosts::HeldButtons heldButtons_;
  bool feedsInput_ = true;
};
