/*
 * Carries libpng's input, output and errors through one PngIo: a short read or a failed append
 * calls png_error, which reaches OnPngError, where the text is stored before the jump to the
 * caller's setjmp.
 */
#include "formats/png_io.h"

#include <cstdio>
#include <new>
#include <span>

namespace orvalo::imaging {

void OnPngError(png_structp png, png_const_charp message) {
  auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
  // Longer texts are cut to fit, terminator included; libpng forbids this handler to return.
  std::snprintf(io->message, kPngMessageSize, "PNG: %s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngRead(png_structp png, png_bytep out, size_t count) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  if (!io->input.Read(std::span<uint8_t>(out, count))) png_error(png, "file truncated");
}

void OnPngWrite(png_structp png, png_bytep data, size_t count) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  bool out_of_memory = false;
  try {
    io->out->insert(io->out->end(), data, data + count);
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  }
  // Raised outside the catch: a longjmp must not leave a handler.
  if (out_of_memory) png_error(png, "out of memory");
}

void OnPngFlush(png_structp) {}

}  // namespace orvalo::imaging
