// A PNG turned in its own terms: the rows are read as stored (samples of 1,
// 2 and 4 bits one to a byte, 16-bit samples as their two bytes), moved as
// whole pixels, and written with the same colour type, bit depth, palette,
// transparency and every other chunk the file carries, the resolution
// swapped. Nothing is converted, so grey with alpha stays grey with alpha, 16
// bits stay 16 and a palette keeps its transparency. libpng reports errors by
// longjmp; as in the reader, the calls into it run in small functions that
// hold no C++ objects with destructors.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "core/limits.h"
#include "file_turns.h"
#include "formats/png_io.h"

namespace orvalo::imaging {

namespace {

struct PngTurnState {
  png_structp read = nullptr;
  png_structp write = nullptr;
  png_infop info = nullptr;  // read, then written back changed
  PngIo io;
};

struct PngShape {
  uint32_t width = 0;
  uint32_t height = 0;
  int bit_depth = 0;  // as stored, before samples are unpacked
  int colour_type = 0;
  int interlace = 0;
  size_t pixel_bytes = 0;  // after unpacking samples under 8 bits
};

bool ReadHeader(PngTurnState* state, PngShape* shape) {
  if (setjmp(png_jmpbuf(state->read))) return false;
  png_set_read_fn(state->read, &state->io, OnPngRead);
  png_set_chunk_malloc_max(state->read, kLargestPngChunk);
  png_set_keep_unknown_chunks(state->read, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
  png_read_info(state->read, state->info);
  shape->width = png_get_image_width(state->read, state->info);
  shape->height = png_get_image_height(state->read, state->info);
  shape->bit_depth = png_get_bit_depth(state->read, state->info);
  shape->colour_type = png_get_color_type(state->read, state->info);
  shape->interlace = png_get_interlace_type(state->read, state->info);
  if (shape->bit_depth < 8) png_set_packing(state->read);
  png_set_interlace_handling(state->read);
  png_read_update_info(state->read, state->info);
  shape->pixel_bytes =
      png_get_channels(state->read, state->info) * (shape->bit_depth == 16 ? 2u : 1u);
  return true;
}

bool ReadRows(PngTurnState* state, png_bytepp rows) {
  if (setjmp(png_jmpbuf(state->read))) return false;
  png_read_image(state->read, rows);
  png_read_end(state->read, state->info);
  return true;
}

bool WriteTurned(PngTurnState* state, const PngShape* turned, png_bytepp rows, bool swap) {
  if (setjmp(png_jmpbuf(state->write))) return false;
  png_set_write_fn(state->write, &state->io, OnPngWrite, OnPngFlush);
  png_set_keep_unknown_chunks(state->write, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
  png_set_IHDR(state->write, state->info, turned->width, turned->height, turned->bit_depth,
               turned->colour_type, turned->interlace, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_uint_32 x = 0;
  png_uint_32 y = 0;
  int unit = 0;
  if (swap && png_get_pHYs(state->read, state->info, &x, &y, &unit) != 0) {
    png_set_pHYs(state->write, state->info, y, x, unit);
  }
  png_set_rows(state->write, state->info, rows);
  png_write_png(state->write, state->info, PNG_TRANSFORM_PACKING, nullptr);
  return true;
}

struct PngTurnGuard {
  PngTurnState& state;
  ~PngTurnGuard() {
    png_destroy_write_struct(&state.write, nullptr);
    png_destroy_read_struct(&state.read, &state.info, nullptr);
  }
};

std::vector<png_bytep> RowPointers(std::vector<uint8_t>& pixels, uint32_t height, size_t stride) {
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = pixels.data() + y * stride;
  return rows;
}

}  // namespace

bool TurnPngFile(std::span<const uint8_t> png, int turns_clockwise, std::vector<uint8_t>& out,
                 std::string& error) {
  out.clear();
  PngTurnState state;
  state.io.input = ByteCursor(png);
  state.io.out = &out;
  PngTurnGuard guard{state};
  state.read = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.io, OnPngError, OnPngWarning);
  if (state.read != nullptr) state.info = png_create_info_struct(state.read);
  state.write = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.io, OnPngError, OnPngWarning);
  if (state.info == nullptr || state.write == nullptr) {
    error = "PNG: out of memory";
    return false;
  }
  PngShape shape;
  if (!ReadHeader(&state, &shape)) {
    error = state.io.message;
    return false;
  }
  const uint64_t bytes = uint64_t{shape.width} * shape.height * shape.pixel_bytes;
  if (!CheckImageSize(shape.width, shape.height, error) || !CheckAllocation(bytes, error)) {
    error = "PNG: " + error;
    return false;
  }
  const size_t stride = size_t{shape.width} * shape.pixel_bytes;
  std::vector<uint8_t> pixels(static_cast<size_t>(bytes));
  std::vector<png_bytep> rows = RowPointers(pixels, shape.height, stride);
  if (!ReadRows(&state, rows.data())) {
    error = state.io.message;
    return false;
  }
  const int turns = ((turns_clockwise % 4) + 4) % 4;
  const bool swap = turns % 2 == 1;
  PngShape turned = shape;
  if (swap) std::swap(turned.width, turned.height);
  const size_t turned_stride = size_t{turned.width} * shape.pixel_bytes;
  std::vector<uint8_t> turned_pixels(pixels.size());
  for (uint32_t y = 0; y < shape.height; ++y) {
    for (uint32_t x = 0; x < shape.width; ++x) {
      uint32_t tx = x;
      uint32_t ty = y;
      if (turns == 1) tx = shape.height - 1 - y, ty = x;
      if (turns == 2) tx = shape.width - 1 - x, ty = shape.height - 1 - y;
      if (turns == 3) tx = y, ty = shape.width - 1 - x;
      std::memcpy(turned_pixels.data() + ty * turned_stride + tx * shape.pixel_bytes,
                  pixels.data() + y * stride + x * shape.pixel_bytes, shape.pixel_bytes);
    }
  }
  pixels = {};
  std::vector<png_bytep> turned_rows = RowPointers(turned_pixels, turned.height, turned_stride);
  if (!WriteTurned(&state, &turned, turned_rows.data(), swap)) {
    error = state.io.message;
    out.clear();
    return false;
  }
  return true;
}

}  // namespace orvalo::imaging
