#include "hosts/common/host_common.h"

#include <algorithm>
#include <array>

#include "machine/host.h"
#include "bytes/code_page.h"

namespace hosts {

namespace {

constexpr int kAspectW = 4, kAspectH = 3;

constexpr int kFirstPrintable = 0x20, kLastPrintable = 0x7E;

// PC scan codes (BIOS keyboard services) of the keys that have no character.
constexpr int kScanF1 = 59;
constexpr int kScanHome = 71, kScanUp = 72, kScanPageUp = 73, kScanLeft = 75, kScanRight = 77,
              kScanEnd = 79, kScanDown = 80, kScanPageDown = 81, kScanInsert = 82,
              kScanDelete = 83;

constexpr char kEscape = 27, kEnter = 13, kBackspace = 8, kTab = 9;

std::string extended(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Floor division for the points left of or above the viewport.
int floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

// Next code point of a UTF-8 text; malformed bytes give 0xFFFD and move on
// by one byte.
uint32_t nextCodePoint(const unsigned char*& p) {
  constexpr uint32_t kBad = 0xFFFD;
  const unsigned char lead = *p++;
  if (lead < 0x80) return lead;
  int more;
  uint32_t cp;
  if ((lead & 0xE0) == 0xC0) more = 1, cp = lead & 0x1F;
  else if ((lead & 0xF0) == 0xE0) more = 2, cp = lead & 0x0F;
  else if ((lead & 0xF8) == 0xF0) more = 3, cp = lead & 0x07;
  else return kBad;
  for (int i = 0; i < more; ++i) {
    if ((p[i] & 0xC0) != 0x80) return kBad;  // also stops at the terminating 0
  }
  for (int i = 0; i < more; ++i) cp = (cp << 6) | (*p++ & 0x3F);
  return cp;
}

}  // namespace

Viewport fitViewport(int areaW, int areaH, bool monitorAspect) {
  areaW = std::max(areaW, 1), areaH = std::max(areaH, 1);
  Viewport vp;
  if (monitorAspect) {
    vp.w = std::min(areaW, areaH * kAspectW / kAspectH);
    vp.h = vp.w * kAspectH / kAspectW;
  } else {
    const int scale = std::min(areaW / kScreenWidth, areaH / kScreenHeight);
    if (scale >= 1) {
      vp.w = kScreenWidth * scale, vp.h = kScreenHeight * scale;
    } else {
      vp.w = std::min(areaW, areaH * kScreenWidth / kScreenHeight);
      vp.h = vp.w * kScreenHeight / kScreenWidth;
    }
  }
  vp.w = std::max(vp.w, 1), vp.h = std::max(vp.h, 1);
  vp.x = (areaW - vp.w) / 2, vp.y = (areaH - vp.h) / 2;
  return vp;
}

Size wholeMultipleCover(const Viewport& vp) {
  if (vp.w % kScreenWidth == 0 && vp.h % kScreenHeight == 0) return {};
  return {kScreenWidth * ((vp.w + kScreenWidth - 1) / kScreenWidth),
          kScreenHeight * ((vp.h + kScreenHeight - 1) / kScreenHeight)};
}

MousePoint windowToMouse(int wx, int wy, const Viewport& vp) {
  const int mx = floorDiv(static_cast<int64_t>(wx - vp.x) * kMouseUnitsX, vp.w);
  const int my = floorDiv(static_cast<int64_t>(wy - vp.y) * kMouseUnitsY, vp.h);
  return {std::clamp(mx, 0, kMouseUnitsX - 1), std::clamp(my, 0, kMouseUnitsY - 1)};
}

int cp437FromUnicode(uint32_t codePoint) {
  if (codePoint >= kFirstPrintable && codePoint <= kLastPrintable)
    return static_cast<int>(codePoint);
  return codePage437UpperByte(codePoint);
}

std::vector<std::string> keysFromText(const char* utf8) {
  std::vector<std::string> keys;
  if (utf8 == nullptr) return keys;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    const int byte = cp437FromUnicode(nextCodePoint(p));
    if (byte >= 0) keys.emplace_back(1, static_cast<char>(byte));
  }
  return keys;
}

void HeldButtons::feed(int button, bool down) {
  machine::feedButton(button, down);
  mask_ = down ? mask_ | (1 << button) : mask_ & ~(1 << button);
}

void HeldButtons::releaseAll() {
  for (int button = 1; button <= 3; ++button) {
    if (held(button)) machine::feedButton(button, false);
  }
  mask_ = 0;
}

bool PresentPacer::due(double now, double frame, bool redraw, bool limited) {
  const bool pointerShown = machine::pointer().shown;
  if (pointerShown) {
    hiding_ = false;
  } else if (!hiding_) {
    hiding_ = true;
    hiddenSince_ = now;
  }
  const uint64_t change = machine::changeCount();
  if ((!redraw && change == shownChange_) || limited) return false;
  if (hiding_ && shownWithPointer_ && now - hiddenSince_ < frame) return false;
  shownChange_ = change;
  shownWithPointer_ = pointerShown;
  return true;
}

bool PresentPacer::behind() const { return machine::changeCount() != shownChange_; }

std::string pcKeyText(PcKey key) {
  switch (key) {
    case PcKey::Escape: return std::string(1, kEscape);
    case PcKey::Enter: return std::string(1, kEnter);
    case PcKey::Backspace: return std::string(1, kBackspace);
    case PcKey::Tab: return std::string(1, kTab);
    case PcKey::Up: return extended(kScanUp);
    case PcKey::Down: return extended(kScanDown);
    case PcKey::Left: return extended(kScanLeft);
    case PcKey::Right: return extended(kScanRight);
    case PcKey::Home: return extended(kScanHome);
    case PcKey::End: return extended(kScanEnd);
    case PcKey::PageUp: return extended(kScanPageUp);
    case PcKey::PageDown: return extended(kScanPageDown);
    case PcKey::Insert: return extended(kScanInsert);
    case PcKey::Delete: return extended(kScanDelete);
    default: break;
  }
  return extended(kScanF1 + (static_cast<int>(key) - static_cast<int>(PcKey::F1)));
}

}  // namespace hosts
