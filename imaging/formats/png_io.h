// libpng's callbacks shared by the reader, the writer and the turn: input from
// memory, output appended to a vector, and errors kept as a message before the
// longjmp libpng requires. Register the same PngIo as error and I/O pointer.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

#include "core/byte_cursor.h"

namespace orvalo::imaging {

// libpng allocates a whole ancillary chunk before reading it, trusting its
// stated length; no chunk the kit uses comes near this.
inline constexpr png_alloc_size_t kLargestPngChunk = 8 * 1024 * 1024;
inline constexpr size_t kPngMessageSize = 256;

// Everything the callbacks touch; trivially destructible, so a longjmp across
// it is harmless.
struct PngIo {
  ByteCursor input;
  std::vector<uint8_t>* out = nullptr;
  char message[kPngMessageSize] = {};  // "PNG: ..." once an error was raised
};

void OnPngError(png_structp png, png_const_charp message);
void OnPngWarning(png_structp png, png_const_charp message);
void OnPngRead(png_structp png, png_bytep out, size_t count);
void OnPngWrite(png_structp png, png_bytep data, size_t count);
void OnPngFlush(png_structp png);

}  // namespace orvalo::imaging
