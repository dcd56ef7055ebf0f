#include "hosts/common/press_rule.h"

namespace hosts {

bool pressReachesGame(MousePoint hand, const machine::PointerView& pointer) {
  const bool inside = hand.x >= pointer.xMin && hand.x <= pointer.xMax &&
                      hand.y >= pointer.yMin && hand.y <= pointer.yMax;
  return inside || pointer.wait == PressWait::Click;
}

}  // namespace hosts
