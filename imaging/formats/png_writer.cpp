// PNG encoding through libpng into memory. As in the reader, libpng's longjmp
// lands in one small function that holds no C++ objects with destructors; the
// rows and the output vector are set up by its caller. 1-bit images whose
// palette is black then white, and 8-bit images with the grey ramp, are
// written as greys; other palette images keep their palette.
#include <png.h>

#include <csetjmp>
#include <vector>

#include "formats/dib_reader.h"
#include "formats/image_writers.h"
#include "formats/png_io.h"

namespace orvalo::imaging {

namespace {

struct PngWriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngIo io;
};

struct PngHeader {
  int colour_type = PNG_COLOR_TYPE_GRAY;
  int bit_depth = 8;
  bool bgr = false;
  png_color palette[PNG_MAX_PALETTE_LENGTH] = {};
  int palette_size = 0;
  png_byte alpha[PNG_MAX_PALETTE_LENGTH] = {};
  int alpha_size = 0;
  uint32_t x_pixels_per_metre = 0;
  uint32_t y_pixels_per_metre = 0;
  const uint8_t* icc_profile = nullptr;  // the image's own bytes
  uint32_t icc_size = 0;
};

bool IsGreyRamp(const PixelImage& image) {
  return image.palette == GreyPalette(image.bpp == 1 ? 2 : 256);
}

PngHeader HeaderFor(const PixelImage& image) {
  PngHeader h;
  h.x_pixels_per_metre = PixelsPerMetreFromDpi(image.xdpi);
  h.y_pixels_per_metre = PixelsPerMetreFromDpi(image.ydpi);
  if (!image.metadata.icc_profile.empty() && image.metadata.icc_profile.size() <= UINT32_MAX) {
    h.icc_profile = image.metadata.icc_profile.data();
    h.icc_size = static_cast<uint32_t>(image.metadata.icc_profile.size());
  }
  if (image.bpp > 8) {
    h.colour_type = image.bpp == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    h.bgr = true;
    return h;
  }
  h.bit_depth = static_cast<int>(image.bpp);
  if (IsGreyRamp(image) && image.trans_index < 0) return h;
  h.colour_type = PNG_COLOR_TYPE_PALETTE;
  h.palette_size = static_cast<int>(std::min<size_t>(image.palette.size(), PNG_MAX_PALETTE_LENGTH));
  for (int i = 0; i < h.palette_size; ++i) {
    h.palette[i] = png_color{image.palette[i].red, image.palette[i].green, image.palette[i].blue};
  }
  if (image.trans_index >= 0 && image.trans_index < h.palette_size) {
    h.alpha_size = image.trans_index + 1;
    for (int i = 0; i < h.alpha_size; ++i) h.alpha[i] = i == image.trans_index ? 0 : 255;
  }
  return h;
}

bool WritePng(PngWriteState* state, const PngHeader* h, uint32_t width, uint32_t height,
              png_bytepp rows) {
  if (setjmp(png_jmpbuf(state->png))) return false;
  png_set_write_fn(state->png, &state->io, OnPngWrite, OnPngFlush);
  png_set_IHDR(state->png, state->info, width, height, h->bit_depth, h->colour_type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (h->palette_size > 0) png_set_PLTE(state->png, state->info, h->palette, h->palette_size);
  if (h->alpha_size > 0) png_set_tRNS(state->png, state->info, h->alpha, h->alpha_size, nullptr);
  if (h->x_pixels_per_metre > 0 && h->y_pixels_per_metre > 0) {
    png_set_pHYs(state->png, state->info, h->x_pixels_per_metre, h->y_pixels_per_metre,
                 PNG_RESOLUTION_METER);
  }
  if (h->icc_size > 0) {
    // A profile libpng finds unusable is dropped with a warning, not a failed save.
    png_set_benign_errors(state->png, 1);
    png_set_iCCP(state->png, state->info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                 h->icc_profile, h->icc_size);
  }
  png_write_info(state->png, state->info);
  if (h->bgr) png_set_bgr(state->png);
  png_write_image(state->png, rows);
  png_write_end(state->png, nullptr);
  return true;
}

struct PngWriteGuard {
  PngWriteState& state;
  ~PngWriteGuard() { png_destroy_write_struct(&state.png, &state.info); }
};

}  // namespace

bool EncodePng(const PixelImage& image, std::vector<uint8_t>& out, std::string& error) {
  PngWriteState state;
  state.io.out = &out;
  PngWriteGuard guard{state};
  state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.io, OnPngError, OnPngWarning);
  state.info = state.png != nullptr ? png_create_info_struct(state.png) : nullptr;
  if (state.info == nullptr) {
    error = "PNG: out of memory";
    return false;
  }
  const PngHeader header = HeaderFor(image);
  std::vector<png_bytep> rows(image.height);
  // libpng's interface takes non-const rows but only reads them when writing.
  for (uint32_t y = 0; y < image.height; ++y) rows[y] = const_cast<png_bytep>(image.Row(y));
  if (!WritePng(&state, &header, image.width, image.height, rows.data())) {
    error = state.io.message;
    return false;
  }
  return true;
}

}  // namespace orvalo::imaging
