#include "hosts/common/frame_damage.h"

#include <algorithm>
#include <cstring>

namespace hosts {

namespace {

constexpr int kW = kScreenWidth, kH = kScreenHeight;
constexpr int kTilesX = kW / FrameDamage::kTileW, kTilesY = kH / FrameDamage::kTileH;
constexpr int kPointerSize = 16;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kFull = 256;  // a blend weight: all of the first source pixel

using Tiles = std::array<std::array<bool, kTilesX>, kTilesY>;

void markRect(Tiles& tiles, const Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  for (int ty = r.y / FrameDamage::kTileH; ty <= (r.y + r.h - 1) / FrameDamage::kTileH; ++ty)
    for (int tx = r.x / FrameDamage::kTileW; tx <= (r.x + r.w - 1) / FrameDamage::kTileW; ++tx)
      tiles[ty][tx] = true;
}

// Runs of dirty tiles along each tile row, joined with the same run of the
// row above.
std::vector<Rect> merge(const Tiles& tiles) {
  std::vector<Rect> rects;
  std::vector<size_t> open, nextOpen;  // rects that reach the previous tile row
  for (int ty = 0; ty < kTilesY; ++ty) {
    nextOpen.clear();
    for (int tx = 0; tx < kTilesX;) {
      if (!tiles[ty][tx]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < kTilesX && tiles[ty][end]) ++end;
      const Rect run{tx * FrameDamage::kTileW, ty * FrameDamage::kTileH,
                     (end - tx) * FrameDamage::kTileW, FrameDamage::kTileH};
      auto above = std::find_if(open.begin(), open.end(), [&](size_t i) {
        return rects[i].x == run.x && rects[i].w == run.w;
      });
      if (above != open.end()) {
        rects[*above].h += FrameDamage::kTileH;
        nextOpen.push_back(*above);
      } else {
        rects.push_back(run);
        nextOpen.push_back(rects.size() - 1);
      }
      tx = end;
    }
    open.swap(nextOpen);
  }
  return rects;
}

uint32_t packed(const std::array<uint8_t, 3>& levels) {
  return uint32_t{machine::levelTo8Bit(levels[0])} << 16 |
         uint32_t{machine::levelTo8Bit(levels[1])} << 8 | machine::levelTo8Bit(levels[2]);
}

// Where each window pixel of one axis takes its colour: `first` with
// `weight`/256, the rest from first + 1.
struct Tap {
  int first, weight;
};

Tap tapAt(int i, int sourceLen, int outLen) {
  const int64_t start = int64_t{i} * sourceLen, end = start + sourceLen;
  const int a = static_cast<int>(start / outLen);
  if (end <= int64_t{a + 1} * outLen || a + 1 >= sourceLen) return {std::min(a, sourceLen - 1), kFull};
  const int64_t inFirst = int64_t{a + 1} * outLen - start;
  return {a, static_cast<int>(inFirst * kFull / sourceLen)};
}

uint32_t blend(uint32_t a, uint32_t b, int wa) {
  if (wa >= kFull) return a;
  const int wb = kFull - wa;
  const uint32_t rb = (((a & 0xFF00FF) * wa + (b & 0xFF00FF) * wb) >> 8) & 0xFF00FF;
  const uint32_t g = (((a & 0x00FF00) * wa + (b & 0x00FF00) * wb) >> 8) & 0x00FF00;
  return rb | g;
}

}  // namespace

std::vector<Rect> FrameDamage::take(const Pixels& screen, const Levels& palette,
                                    const machine::PointerView& pointer, bool pictureSame) {
  const machine::ScreenArea a = machine::pointerSquare(pointer);
  const Rect square{a.x, a.y, a.w, a.h};
  std::vector<Rect> rects;
  if (whole_) {
    rects.push_back({0, 0, kW, kH});
  } else {
    Tiles tiles{};
    for (int y = 0; y < kH && !pictureSame; ++y) {
      const uint8_t* now = &screen[static_cast<size_t>(y) * kW];
      const uint8_t* was = &shownScreen_[static_cast<size_t>(y) * kW];
      if (std::memcmp(now, was, kW) == 0) continue;
      for (int tx = 0; tx < kTilesX; ++tx)
        if (std::memcmp(now + tx * kTileW, was + tx * kTileW, kTileW) != 0)
          tiles[y / kTileH][tx] = true;
    }
    std::array<bool, 256> recoloured{};
    bool anyRecoloured = false;
    for (size_t i = 0; i < palette.size() && !pictureSame; ++i)
      if (palette[i] != shownPalette_[i]) recoloured[i] = anyRecoloured = true;
    if (anyRecoloured) {
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          if (recoloured[screen[static_cast<size_t>(y) * kW + x]]) tiles[y / kTileH][x / kTileW] = true;
    }
    const bool pointerChanged = pointer.shown != pointerWasShown_ || square != shownPointer_ ||
                                pointer.screenMask != shownScreenMask_ ||
                                pointer.pointerMask != shownPointerMask_;
    if (pointerChanged) {
      if (pointerWasShown_) markRect(tiles, shownPointer_);
      markRect(tiles, square);
    }
    rects = merge(tiles);
  }
  if (whole_ || !pictureSame) {
    shownScreen_ = screen;
    shownPalette_ = palette;
  }
  whole_ = false;
  pointerWasShown_ = pointer.shown;
  shownPointer_ = square;
  shownScreenMask_ = pointer.screenMask;
  shownPointerMask_ = pointer.pointerMask;
  return rects;
}

void ComposedFrame::setPalette(const Levels& palette) {
  for (size_t i = 0; i < colours_.size(); ++i) colours_[i] = packed(palette[i]);
}

void ComposedFrame::compose(const Rect& r, const Pixels& screen,
                            const machine::PointerView& pointer) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    const size_t row = static_cast<size_t>(y) * kW;
    for (int x = r.x; x < r.x + r.w; ++x) rgb_[row + x] = colours_[screen[row + x]];
  }
  if (!pointer.shown) return;
  // (screen AND screen mask) XOR pointer mask: clear, black, white or inverted.
  const int left = pointer.x / 2 - pointer.hotX, top = pointer.y - pointer.hotY;
  const int x0 = std::max(r.x, left), x1 = std::min(r.x + r.w, left + kPointerSize);
  const int y0 = std::max(r.y, top), y1 = std::min(r.y + r.h, top + kPointerSize);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint16_t bit = static_cast<uint16_t>(0x8000 >> (x - left));
      uint32_t& px = rgb_[static_cast<size_t>(y) * kW + x];
      const uint32_t base = (pointer.screenMask[y - top] & bit) ? px : 0;
      px = (pointer.pointerMask[y - top] & bit) ? base ^ kWhite : base;
    }
  }
}

Rect scaleInto(const ComposedFrame& frame, const Rect& r, const hosts::Viewport& vp, uint8_t* target,
               int pitch, const PixelLayout& layout) {
  const int ox0 = static_cast<int>(int64_t{r.x} * vp.w / kW);
  const int ox1 = std::min<int>(vp.w, static_cast<int>((int64_t{r.x + r.w} * vp.w + kW - 1) / kW));
  const int oy0 = static_cast<int>(int64_t{r.y} * vp.h / kH);
  const int oy1 = std::min<int>(vp.h, static_cast<int>((int64_t{r.y + r.h} * vp.h + kH - 1) / kH));
  if (ox1 <= ox0 || oy1 <= oy0) return {};
  std::vector<Tap> columns(static_cast<size_t>(ox1 - ox0));
  for (int i = ox0; i < ox1; ++i) columns[i - ox0] = tapAt(i, kW, vp.w);
  const bool plainLayout = layout.rShift == 16 && layout.gShift == 8 && layout.bShift == 0;
  const auto& src = frame.pixels();
  auto rowOf = [&](int sy, uint32_t* out) {
    const uint32_t* line = &src[static_cast<size_t>(sy) * kW];
    for (size_t j = 0; j < columns.size(); ++j) {
      const Tap t = columns[j];
      out[j] = t.weight >= kFull ? line[t.first] : blend(line[t.first], line[t.first + 1], t.weight);
    }
  };
  std::vector<uint32_t> upper(columns.size()), lower(columns.size());
  Tap previous{-1, 0};
  uint8_t* previousRow = nullptr;
  const size_t spanBytes = columns.size() * sizeof(uint32_t);
  for (int oy = oy0; oy < oy1; ++oy) {
    uint8_t* rowStart = target + static_cast<size_t>(vp.y + oy) * pitch + (vp.x + ox0) * 4;
    const Tap t = tapAt(oy, kH, vp.h);
    if (previousRow != nullptr && t.first == previous.first && t.weight == previous.weight) {
      std::memcpy(rowStart, previousRow, spanBytes);  // a repeat of the row above
      continue;
    }
    rowOf(t.first, upper.data());
    if (t.weight < kFull) {
      rowOf(t.first + 1, lower.data());
      for (size_t j = 0; j < upper.size(); ++j) upper[j] = blend(upper[j], lower[j], t.weight);
    }
    auto* out = reinterpret_cast<uint32_t*>(rowStart);
    if (plainLayout) {
      std::memcpy(out, upper.data(), spanBytes);
    } else {
      for (size_t j = 0; j < upper.size(); ++j) {
        const uint32_t c = upper[j];
        out[j] = (c >> 16 & 0xFF) << layout.rShift | (c >> 8 & 0xFF) << layout.gShift |
                 (c & 0xFF) << layout.bShift;
      }
    }
    previous = t;
    previousRow = rowStart;
  }
  return {vp.x + ox0, vp.y + oy0, ox1 - ox0, oy1 - oy0};
}

}  // namespace hosts
