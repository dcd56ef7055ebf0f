// Linked with the game and the machine only: when this builds, the game
// needs no host, no SDL and no libpng. Running it checks nothing more.
#include "game/shell/shell.h"

int main(int argc, char**) {
  // Never taken; the reference pulls the whole program into the link.
  if (argc > 1000) return programMain();
  return 0;
}
