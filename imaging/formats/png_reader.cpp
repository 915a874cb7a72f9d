// PNG through libpng. libpng reports errors by longjmp, so the calls into it
// run in two small functions that hold no C++ objects with destructors and
// call setjmp themselves: one reads the header and sets the transforms, the
// other reads the rows into a buffer the caller allocated in between. The
// longjmp never leaves those frames.
//
// Layouts: a 1-bit grey or palette image stays 1-bit; other greys and
// palettes become 8-bit indices; colour becomes 24-bit; anything with alpha
// or a transparency chunk becomes 32-bit.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "core/limits.h"
#include "formats/dib_reader.h"
#include "formats/format_codecs.h"
#include "formats/png_io.h"

namespace orvalo::imaging {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Chunks the kit has no use for, skipped unread: text, the usual place where
// a file claims gigabytes. The colour profile is kept for writing back, within
// the chunk limit.
constexpr png_byte kSkippedChunks[] = "iTXt\0" "tEXt\0" "zTXt\0" "sPLT\0" "eXIf\0";

// What the header read hands over: plain values only.
struct PngLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bpp = 0;
  size_t row_bytes = 0;
  int palette_size = 0;
  png_color palette[PNG_MAX_PALETTE_LENGTH] = {};
  uint32_t x_pixels_per_metre = 0;
  uint32_t y_pixels_per_metre = 0;
};

struct PngReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngIo io;
};

// Chooses the output depth and the transforms that produce it.
uint32_t SetTransforms(png_structp png, png_infop info) {
  const int type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (depth == 16) png_set_scale_16(png);
  png_set_interlace_handling(png);
  if (!transparency && (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_PALETTE)) {
    if (depth == 1) return 1;
    if (type == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    if (depth < 8) png_set_packing(png);
    return 8;
  }
  png_set_bgr(png);
  if (!transparency && type == PNG_COLOR_TYPE_RGB) return 24;
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  return 32;
}

void ReadResolution(png_structp png, png_infop info, PngLayout* layout) {
  png_uint_32 x = 0;
  png_uint_32 y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &x, &y, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
    layout->x_pixels_per_metre = x;
    layout->y_pixels_per_metre = y;
  }
}

bool ReadPngHeader(PngReadState* state, PngLayout* layout) {
  if (setjmp(png_jmpbuf(state->png))) return false;
  png_read_info(state->png, state->info);
  layout->width = png_get_image_width(state->png, state->info);
  layout->height = png_get_image_height(state->png, state->info);
  if (uint64_t{layout->width} * layout->height > MaxImagePixels()) {
    std::snprintf(state->io.message, kPngMessageSize, "PNG: image too large: %u x %u pixels",
                  layout->width, layout->height);
    return false;
  }
  layout->bpp = SetTransforms(state->png, state->info);
  png_read_update_info(state->png, state->info);
  layout->row_bytes = png_get_rowbytes(state->png, state->info);
  png_colorp palette = nullptr;
  if (png_get_PLTE(state->png, state->info, &palette, &layout->palette_size) != 0) {
    for (int i = 0; i < layout->palette_size && i < PNG_MAX_PALETTE_LENGTH; ++i) {
      layout->palette[i] = palette[i];
    }
  }
  ReadResolution(state->png, state->info, layout);
  return true;
}

bool ReadPngRows(PngReadState* state, png_bytepp rows) {
  if (setjmp(png_jmpbuf(state->png))) return false;
  png_read_image(state->png, rows);
  return true;
}

std::vector<ImageColour> PaletteOf(const PngLayout& layout, uint32_t bpp) {
  if (layout.palette_size == 0) return GreyPalette(bpp == 1 ? 2 : 256);
  std::vector<ImageColour> palette(bpp == 1 ? 2 : 256, ImageColour{0, 0, 0, 255});
  for (int i = 0; i < layout.palette_size && static_cast<size_t>(i) < palette.size(); ++i) {
    palette[i] = ImageColour{layout.palette[i].blue, layout.palette[i].green,
                             layout.palette[i].red, 255};
  }
  return palette;
}

// A getter, which never raises libpng's error, so it needs no setjmp.
void KeepColourProfile(const PngReadState& state, PixelImage& image) {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 size = 0;
  if (png_get_iCCP(state.png, state.info, &name, &compression, &profile, &size) != 0 &&
      profile != nullptr) {
    image.metadata.icc_profile.assign(profile, profile + size);
  }
}

// Frees libpng's structures; safe to call again.
struct PngReadGuard {
  PngReadState& state;
  ~PngReadGuard() { png_destroy_read_struct(&state.png, &state.info, nullptr); }
};

}  // namespace

bool LooksLikePng(Bytes bytes) {
  return bytes.size() >= sizeof kPngSignature &&
         std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin());
}

bool DecodePng(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  if (!LooksLikePng(bytes)) {
    error = "PNG: not a PNG file";
    return false;
  }
  PngReadState state;
  state.io.input = ByteCursor(bytes);
  PngReadGuard guard{state};
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.io, OnPngError, OnPngWarning);
  state.info = state.png != nullptr ? png_create_info_struct(state.png) : nullptr;
  if (state.info == nullptr) {
    error = "PNG: out of memory";
    return false;
  }
  png_set_read_fn(state.png, &state.io, OnPngRead);
  png_set_chunk_malloc_max(state.png, kLargestPngChunk);
  png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                              static_cast<int>(sizeof kSkippedChunks / 5));
  PngLayout layout;
  if (!ReadPngHeader(&state, &layout)) {
    error = state.io.message;
    return false;
  }
  if (!AllocatePixels(image, layout.width, layout.height, layout.bpp, error)) return false;
  if (layout.row_bytes > image.stride) {
    error = "PNG: unexpected row size";
    return false;
  }
  std::vector<png_bytep> rows(image.height);
  for (uint32_t y = 0; y < image.height; ++y) rows[y] = image.Row(y);
  if (!ReadPngRows(&state, rows.data())) {
    error = state.io.message;
    return false;
  }
  if (image.bpp <= 8) image.palette = PaletteOf(layout, image.bpp);
  image.xdpi = DpiFromPixelsPerMetre(layout.x_pixels_per_metre);
  image.ydpi = DpiFromPixelsPerMetre(layout.y_pixels_per_metre);
  KeepColourProfile(state, image);
  return true;
}

}  // namespace orvalo::imaging
