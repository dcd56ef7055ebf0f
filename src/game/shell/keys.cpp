/*
 * Builds the screens' keyboard and button polling on readKey, whose empty string means no key is
 * waiting.
 */
#include "game/shell/keys.h"

#include <utility>

#include "machine/platform.h"
#include "game/shell/game_state.h"

void flushKeys() {
  while (!readKey().empty()) {
  }
}

std::string waitForKey() {
  std::string key;
  while ((key = readKey()).empty()) {
  }
  return key;
}

KeyAndPress readKeyAndPress() {
  std::string key = readKey();
  int16_t down = 0, presses = 0;
  mousePresses(kLeftButton, down, presses, gs.mouseX, gs.mouseY);
  // Several presses between two polls count as one.
  return {std::move(key), presses > 0};
}
