#include "fit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kW = 200, kH = 150;

// Weights of the source pixels 0..n-1 a cell spanning [from, to) covers.
struct Span {
  int first = 0;
  std::vector<double> weights;
};

Span coverage(double from, double to, int n) {
  Span s;
  const int a = std::max(0, static_cast<int>(std::floor(from)));
  const int b = std::min(n - 1, static_cast<int>(std::ceil(to)) - 1);
  s.first = a;
  for (int i = a; i <= b; ++i) s.weights.push_back(std::min<double>(i + 1, to) - std::max<double>(i, from));
  return s;
}

// Premultiplied so transparent pixels add no colour, as they show over black.
std::array<double, 4> pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  const double a = p[3] / 255.0;
  return {p[0] * a, p[1] * a, p[2] * a, static_cast<double>(p[3])};
}

void store(std::vector<uint8_t>& out, int px, int py, const std::array<double, 4>& sum, double weight) {
  uint8_t* q = &out[(static_cast<size_t>(py) * kW + px) * 4];
  const double alpha = sum[3] / weight;
  for (int k = 0; k < 3; ++k) {
    // Back from premultiplied; a fully transparent cell is black.
    const double v = alpha > 0 ? sum[k] / weight * 255.0 / alpha : 0;
    q[k] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
  }
  q[3] = static_cast<uint8_t>(std::clamp(std::lround(alpha), 0L, 255L));
}

}  // namespace

PictureFrame fitFrame(int width, int height, std::optional<std::pair<double, double>> focus) {
  PictureFrame f;
  f.width = width;
  f.height = height;
  const double cropW = std::min<double>(width, height * 4.0 / 3.0);
  const double cropH = cropW * 3.0 / 4.0;
  const double fx = focus ? focus->first + 0.5 : width / 2.0;
  const double fy = focus ? focus->second + 0.5 : height / 2.0;
  f.x0 = std::clamp(fx - cropW / 2, 0.0, width - cropW);
  f.y0 = std::clamp(fy - cropH / 2, 0.0, height - cropH);
  f.scale = cropW / kW;
  return f;
}

std::vector<uint8_t> resampleToScreen(const std::vector<uint8_t>& rgba, int width, int height,
                                      const PictureFrame& frame) {
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 4, 0);
  if (width <= 0 || height <= 0) return out;
  const double s = frame.scale;
  if (s >= 1.0) {
    for (int py = 0; py < kH; ++py) {
      const Span ys = coverage(frame.y0 + py * s, frame.y0 + (py + 1) * s, height);
      for (int px = 0; px < kW; ++px) {
        const Span xs = coverage(frame.x0 + px * s, frame.x0 + (px + 1) * s, width);
        std::array<double, 4> sum{};
        double weight = 0;
        for (size_t j = 0; j < ys.weights.size(); ++j)
          for (size_t i = 0; i < xs.weights.size(); ++i) {
            const double w = ys.weights[j] * xs.weights[i];
            const auto p = pixelAt(rgba, width, xs.first + static_cast<int>(i), ys.first + static_cast<int>(j));
            for (int k = 0; k < 4; ++k) sum[k] += p[k] * w;
            weight += w;
          }
        if (weight > 0) store(out, px, py, sum, weight);
      }
    }
    return out;
  }
  // Smaller than the screen: bilinear between the pixel centres.
  for (int py = 0; py < kH; ++py) {
    const double y = std::clamp(frame.sampleY(py), 0.0, height - 1.0);
    const int y0 = static_cast<int>(std::floor(y)), y1 = std::min(y0 + 1, height - 1);
    const double ty = y - y0;
    for (int px = 0; px < kW; ++px) {
      const double x = std::clamp(frame.sampleX(px), 0.0, width - 1.0);
      const int x0 = static_cast<int>(std::floor(x)), x1 = std::min(x0 + 1, width - 1);
      const double tx = x - x0;
      std::array<double, 4> sum{};
      const std::pair<std::array<int, 2>, double> taps[] = {
          {{x0, y0}, (1 - tx) * (1 - ty)}, {{x1, y0}, tx * (1 - ty)}, {{x0, y1}, (1 - tx) * ty}, {{x1, y1}, tx * ty}};
      for (const auto& [at, w] : taps) {
        const auto p = pixelAt(rgba, width, at[0], at[1]);
        for (int k = 0; k < 4; ++k) sum[k] += p[k] * w;
      }
      store(out, px, py, sum, 1.0);
    }
  }
  return out;
}
