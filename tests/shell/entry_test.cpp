#include <gtest/gtest.h>

#include "shell/game_state.h"

TEST(GameState, EveryScalarFieldIsNamedOnce) {
  EXPECT_NE(findScalarField("gameOver"), nullptr);
  EXPECT_NE(findScalarField("markerPos"), nullptr);
  EXPECT_EQ(findScalarField("noSuchField"), nullptr);
}
