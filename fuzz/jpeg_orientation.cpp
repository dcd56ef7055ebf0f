// The reader of a JPEG header's orientation tag on any bytes, then the turn
// it asks for on a small picture. The reader must stay within the bytes and
// answer 1..8; the turn must put every pixel in exactly one place, with the
// sides swapped for 5..8.
#include <cstdlib>
#include <vector>

#include "make/picture_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int orientation = jpegOrientation({data, size});
  if (orientation < 1 || orientation > 8) std::abort();

  PngImage image;
  image.width = 1 + static_cast<int>(size % 7);
  image.height = 1 + static_cast<int>(size / 7 % 5);
  const int pixels = image.width * image.height;
  for (int i = 0; i < pixels; ++i)
    for (int k = 0; k < 4; ++k) image.rgba.push_back(static_cast<uint8_t>(k == 0 ? i : k));
  const int width = image.width, height = image.height;
  orient(image, orientation);
  const bool turned = orientation >= 5;
  if (image.width != (turned ? height : width) || image.height != (turned ? width : height) ||
      image.rgba.size() != static_cast<size_t>(pixels) * 4)
    std::abort();
  std::vector<bool> seen(pixels);
  for (int i = 0; i < pixels; ++i) {
    const int from = image.rgba[static_cast<size_t>(i) * 4];
    if (from >= pixels || seen[from]) std::abort();
    seen[from] = true;
  }
  return 0;
}
