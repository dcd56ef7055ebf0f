// Reading the pictures a manifest names: PNG (any colour type) or, for a
// fitted picture, also JPEG, told apart by their first bytes.
#pragma once

#include <string>

#include "png_io.h"

// A JPEG or PNG of any size (PNG: up to 4096 pixels a side; JPEG: up to
// 16384, a large one decoded at a half, a quarter or an eighth of its size).
// `fullWidth` x `fullHeight` is the size the file gives, which shapes and
// focus points are measured in even when fewer pixels were decoded.
bool readAnyPicture(const std::string& path, AnyPicture& picture, std::string& error);

bool isJpeg(const std::string& path);
