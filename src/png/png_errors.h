// libpng's errors handed back as text instead of printed, for the PNG writer
// and the authoring tool's reader: each caller says what failed its own way.
#pragma once

#include <png.h>

#include <cstdio>

struct PngErrorText {
  char text[200] = "";
};

// Error handler for png_create_*_struct with a PngErrorText as its pointer.
inline void keepPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

inline void ignorePngWarning(png_structp, png_const_charp) {}
