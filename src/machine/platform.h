// The machine as the game sees it: a PC mouse driver, a keyboard buffer, the
// BIOS tick clock, the speaker, a random generator, and a 320x200 screen of
// 256 palette colours with its drawing operations. Game code uses only these;
// which host (SDL2 window or simulated host) runs them is unknown to it.
//
// Units: mouse x is in half pixels 0..639, mouse y in rows 0..199; screen
// coordinates are pixels; colours are palette indices; palette levels 0..63.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "machine/screen_size.h"

// --- mouse driver ----------------------------------------------------------
int16_t mouseReset();  // -1 when a mouse is present, else 0
void mouseState(int16_t& x, int16_t& y, int16_t& buttons);
void mousePresses(int16_t button, int16_t& buttonsDown, int16_t& pressCount, int16_t& x,
                  int16_t& y);
void mouseShow();
void mouseHide();
void mouseSetPosition(int16_t x, int16_t y);
void mouseLimitX(int16_t xMin, int16_t xMax);
void mouseLimitY(int16_t yMin, int16_t yMax);
void mouseSetShape(int16_t hotX, int16_t hotY, const std::string& shape);

// --- keyboard ----------------------------------------------------------------
// "" when no key waits; one character; or "\0" + scan code for keys without one.
std::string readKey();

// --- clock, speaker, random ----------------------------------------------------
// The PC timer: its input clock divided by 65536 gives the BIOS tick.
inline constexpr uint64_t kTimerHz = 1193182;
inline constexpr uint64_t kTimerDivisor = 65536;
inline constexpr double kTicksPerSecond = double(kTimerHz) / double(kTimerDivisor);
int32_t tickCount();
void speakerTone(int16_t frequency, int16_t ticks);  // blocks for the tone
void seedRandom(int32_t seed);
float randomUnit();  // [0, 1)

// --- screen ------------------------------------------------------------------

void enterGraphicsMode();
void leaveGraphicsMode();
void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void drawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void fillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void setPixel(int16_t x, int16_t y, int16_t colour);
int16_t readPixel(int16_t x, int16_t y);  // -1 outside the screen
void drawCircle(int16_t x, int16_t y, float radius, int16_t colour);
// Blocks: word width x 8, word height, then the pixels row by row. The span is
// the caller's buffer from the block's first byte; nothing is read or written
// past its end.
void saveBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> block);
void putBlock(int16_t x, int16_t y, std::span<const uint8_t> block);
void setPaletteEntry(int16_t index, int16_t red, int16_t green, int16_t blue);
void setPalette(std::span<const int32_t, 256> table);  // packed colours, -1 keeps the entry
void drawText(int16_t row, int16_t column, const std::string& text, int16_t colour);

// --- drive -------------------------------------------------------------------
// Where a file name of the program's current directory lies: on the folder
// the host mounted as the machine's drive (machine::mountDrive). A name with
// a leading '/' stands as it is.
std::string onDrive(const std::string& name);
