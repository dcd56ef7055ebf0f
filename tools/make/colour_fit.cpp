#include "colour_fit.h"

#include <algorithm>
#include <map>

namespace {

constexpr int kRefinePasses = 4;

int distance2(Colour6 a, Colour6 b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

uint32_t key(Colour6 c) { return packColour(c); }

struct Weighted {
  Colour6 colour;
  uint32_t count;
};

struct Box {
  size_t begin, end;  // range of the weighted colour list
};

uint8_t channel(const Colour6& c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

Colour6 meanOf(const std::vector<Weighted>& list, size_t begin, size_t end) {
  uint64_t sr = 0, sg = 0, sb = 0, n = 0;
  for (size_t i = begin; i < end; ++i) {
    sr += uint64_t{list[i].colour.r} * list[i].count;
    sg += uint64_t{list[i].colour.g} * list[i].count;
    sb += uint64_t{list[i].colour.b} * list[i].count;
    n += list[i].count;
  }
  auto avg = [n](uint64_t s) { return static_cast<uint8_t>((s + n / 2) / n); };
  return {avg(sr), avg(sg), avg(sb)};
}

// Median cut: split the box with the widest channel range at the weighted
// median of that channel until there are `want` boxes or none can split.
std::vector<Colour6> medianCut(std::vector<Weighted> list, size_t want) {
  std::vector<Box> boxes{{0, list.size()}};
  while (boxes.size() < want) {
    int bestBox = -1, bestAxis = 0, bestRange = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].end - boxes[b].begin < 2) continue;
      for (int axis = 0; axis < 3; ++axis) {
        uint8_t lo = 63, hi = 0;
        for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
          lo = std::min(lo, channel(list[i].colour, axis));
          hi = std::max(hi, channel(list[i].colour, axis));
        }
        if (hi - lo > bestRange) {
          bestRange = hi - lo;
          bestBox = static_cast<int>(b);
          bestAxis = axis;
        }
      }
    }
    if (bestBox < 0) break;
    Box box = boxes[bestBox];
    std::stable_sort(list.begin() + box.begin, list.begin() + box.end,
                     [bestAxis](const Weighted& a, const Weighted& b) {
                       return channel(a.colour, bestAxis) < channel(b.colour, bestAxis);
                     });
    uint64_t total = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += list[i].count;
    uint64_t running = 0;
    size_t cut = box.begin + 1;
    for (size_t i = box.begin; i < box.end - 1; ++i) {
      running += list[i].count;
      cut = i + 1;
      if (running * 2 >= total) break;
    }
    boxes[bestBox] = {box.begin, cut};
    boxes.push_back({cut, box.end});
  }
  std::vector<Colour6> colours;
  for (const Box& box : boxes) colours.push_back(meanOf(list, box.begin, box.end));
  return colours;
}

}  // namespace

int32_t packColour(Colour6 c) { return c.r + 256 * c.g + 65536 * c.b; }

Colour6 unpackColour(int32_t packed) {
  return {static_cast<uint8_t>(packed & 63), static_cast<uint8_t>((packed >> 8) & 63),
          static_cast<uint8_t>((packed >> 16) & 63)};
}

uint8_t to6Bit(uint8_t level8) { return static_cast<uint8_t>((level8 * 63 + 127) / 255); }
uint8_t to8Bit(uint8_t level6) {
  return static_cast<uint8_t>((std::min<int>(level6, 63) * 255 + 31) / 63);
}

std::vector<Colour6> toColour6(const std::vector<uint8_t>& rgba) {
  std::vector<Colour6> out(rgba.size() / 4);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* p = &rgba[i * 4];
    auto over = [a = p[3]](uint8_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    out[i] = {to6Bit(over(p[0])), to6Bit(over(p[1])), to6Bit(over(p[2]))};
  }
  return out;
}

int nearestColour(Colour6 c, const std::vector<Colour6>& candidates) {
  int best = 0, bestDistance = 1 << 30;
  for (size_t i = 0; i < candidates.size(); ++i) {
    int d = distance2(c, candidates[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

FittedPicture fitColours(const std::vector<Colour6>& pixels, const std::vector<int>& entries) {
  std::map<uint32_t, uint32_t> histogram;  // ordered: the result is repeatable
  for (Colour6 c : pixels) ++histogram[key(c)];
  std::vector<Weighted> list;
  list.reserve(histogram.size());
  for (auto [k, n] : histogram) list.push_back({unpackColour(static_cast<int32_t>(k)), n});

  std::vector<Colour6> colours;
  if (list.size() <= entries.size()) {
    for (const Weighted& w : list) colours.push_back(w.colour);
  } else {
    colours = medianCut(list, entries.size());
    // k-means passes over the distinct colours, weighted by their counts.
    for (int pass = 0; pass < kRefinePasses; ++pass) {
      std::vector<std::array<uint64_t, 4>> sums(colours.size(), {0, 0, 0, 0});
      for (const Weighted& w : list) {
        auto& s = sums[nearestColour(w.colour, colours)];
        s[0] += uint64_t{w.colour.r} * w.count;
        s[1] += uint64_t{w.colour.g} * w.count;
        s[2] += uint64_t{w.colour.b} * w.count;
        s[3] += w.count;
      }
      for (size_t i = 0; i < colours.size(); ++i) {
        uint64_t n = sums[i][3];
        if (n == 0) continue;
        colours[i] = {static_cast<uint8_t>((sums[i][0] + n / 2) / n),
                      static_cast<uint8_t>((sums[i][1] + n / 2) / n),
                      static_cast<uint8_t>((sums[i][2] + n / 2) / n)};
      }
    }
    std::sort(colours.begin(), colours.end(),
              [](Colour6 a, Colour6 b) { return key(a) < key(b); });
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  }

  FittedPicture fitted;
  fitted.palette.fill(-1);
  for (size_t i = 0; i < colours.size(); ++i) fitted.palette[entries[i]] = packColour(colours[i]);
  std::map<uint32_t, uint8_t> entryOf;
  for (const Weighted& w : list) {
    entryOf[key(w.colour)] = static_cast<uint8_t>(entries[nearestColour(w.colour, colours)]);
  }
  fitted.indices.resize(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) fitted.indices[i] = entryOf[key(pixels[i])];
  return fitted;
}
