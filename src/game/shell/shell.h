// The program shell: entry, home screen, information pages, quit
// confirmation and the two pointer shapes.
#pragma once

#include <string>

// Runs the whole program on the current host; returns the exit status.
int programMain();
// The same, with the game file `chosenFile` (one the player has just
// opened) highlighted in the list at the start.
int programMainChoosing(const std::string& chosenFile);
// Leaves graphics mode is the caller's job; this unwinds to programMain.
[[noreturn]] void endProgram(int status = 0);

void gameSelectionScreen();   // never returns
void showInformationPages();
void confirmQuit();           // returns only when the player declines

void setHandPointer();
void setLensPointer();

// The maker's lines shown on the panels of the home screen.
inline constexpr const char* kMakerLine = "Brimlow Associates";
inline constexpr const char* kMakerAddress = "12 Harbour Row, Port Ellen, UK ";  // 31 characters
static_assert(std::char_traits<char>::length(kMakerAddress) == 31);
