// Reading the pictures a manifest names: PNG (any colour type) or, for a
// fitted picture, also JPEG, told apart by their first bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "png_io.h"

// A JPEG or PNG of any size (PNG: up to 4096 pixels a side; JPEG: up to
// 16384, a large one decoded at a half, a quarter or an eighth of its size).
// `fullWidth` x `fullHeight` is the size the file gives, which shapes and
// focus points are measured in even when fewer pixels were decoded.
bool readAnyPicture(const std::string& path, AnyPicture& picture, std::string& error);

bool isJpeg(const std::string& path);

// The EXIF orientation (1..8) a camera writes in a JPEG's header when it was
// held other than upright; 1 when the bytes have none or it cannot be read.
// Any bytes at all may be given.
int jpegOrientation(std::span<const uint8_t> bytes);

// The pixels turned the way `orientation` (1..8) says they are seen: 5 to 8
// swap the width and the height.
void orient(PngImage& image, int orientation);
