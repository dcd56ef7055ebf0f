// The window as the player left it, remembered from one start to the next in
// a small text file: $XDG_CONFIG_HOME/snaphit/window.conf, else
// ~/.config/snaphit/window.conf. Only the window's own settings live there;
// the game's switches start as the game starts them.
#pragma once

#include <filesystem>
#include <string>

struct WindowSettings {
  int scale = 0;  // whole multiples of 320x200; 0: not remembered
  bool fullScreen = false;
  bool monitorAspect = false;
  bool operator==(const WindowSettings&) const = default;
};

// Where the file is for these values of XDG_CONFIG_HOME and HOME (either may
// be null); empty when neither is an absolute path.
std::filesystem::path windowSettingsPath(const char* xdgConfigHome, const char* home);

// The settings a file's text gives. Lines are `key=value`; a line that is not
// one of ours, or a value out of range, is skipped, so any text gives usable
// settings.
WindowSettings parseWindowSettings(const std::string& text);
std::string formatWindowSettings(const WindowSettings& settings);

// A missing, unreadable or implausibly long file gives the defaults.
WindowSettings loadWindowSettings(const std::filesystem::path& file);
// Writes the whole file under a new, unguessable name, flushes it to the
// disk and renames it into place (then flushes the folder), so a crash or a
// power cut never leaves half a file; makes the folder (private) when
// needed. Returns false, with the reason in `why`, when it could not; true
// with `why` set when the file is in place but its folder was not flushed.
bool saveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings,
                        std::string& why);
