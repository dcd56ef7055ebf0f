#include "shell/keys.h"

#include "platform/platform.h"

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
