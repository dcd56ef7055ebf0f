// Pictures of any size fitted to the screen's 200x150: the largest 4:3 part
// of the picture, centred on a focus point as far as the picture allows (its
// centre by default), scaled to 200x150. Pixels in, pixels out: no files.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "shapes.h"

// The crop of a width x height picture, as the frame its cells sample.
PictureFrame fitFrame(int width, int height, std::optional<std::pair<double, double>> focus);

// The 200x150 RGBA picture the frame samples from `rgba` (width x height,
// 4 bytes a pixel): each cell the area average of the pixels it covers, or,
// where the picture is smaller than the screen, interpolated between them.
std::vector<uint8_t> resampleToScreen(const std::vector<uint8_t>& rgba, int width, int height,
                                      const PictureFrame& frame);
