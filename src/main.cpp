// snaphit: the game in a window.
#include <cstdio>
#include <cstring>

#include "shell/shell.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--version") == 0) {
      std::puts("snaphit 0.1.0");
      return 0;
    }
    std::puts("usage: snaphit   (no options; run it in a folder with the game files)");
    return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }
  return programMain();
}
