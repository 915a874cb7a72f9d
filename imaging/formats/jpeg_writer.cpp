// JPEG encoding through libjpeg into memory, for colour and grey images.
// Palette images are expanded to the rows libjpeg wants (greys when every
// entry is grey) before the one setjmp frame that drives the compressor.
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/image_writers.h"

namespace orvalo::imaging {

namespace {

// Encodes one image as a JPEG held in memory. EncodeJpeg turns away 1-bit images, has RowsFor
// expand 8-bit ones, and passes a table of row pointers to Compress, which runs libjpeg from
// create to finish. Everything Compress changes lives in a JpegWriteState owned by EncodeJpeg, so
// it survives the longjmp out of OnJpegError. The caller's output is written only after success.
constexpr int kQuality = 90;
constexpr unsigned kLargestDensity = 65535;

// base must stay the first member: libjpeg hands back a pointer to it, which OnJpegError casts to
// the whole struct.
struct JpegWriteError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX + 8] = {};
};

struct JpegWriteState {
  jpeg_compress_struct info;
  JpegWriteError error;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  bool created = false;
};

// libjpeg requires error_exit not to return, so this stores the text and jumps to the setjmp in
// Compress.
[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegWriteError*>(info->err);
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  std::snprintf(error->message, sizeof error->message, "JPEG: %.150s", text);
  std::longjmp(error->jump, 1);
}

// The rows to hand to libjpeg: the image's own for 24 and 32 bits, expanded
// palette rows otherwise.
bool RowsFor(const PixelImage& image, PixelImage& expanded, std::string& error) {
  if (image.bpp != 8) return true;
  const bool grey = HasGreyPalette(image);
  if (!AllocatePixels(expanded, image.width, image.height, grey ? 8 : 24, error)) return false;
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* in = image.Row(y);
    uint8_t* out = expanded.Row(y);
    for (uint32_t x = 0; x < image.width; ++x) {
      // An index past the end of the palette gets the default colour instead of reading outside
      // it.
      const ImageColour c = in[x] < image.palette.size() ? image.palette[in[x]] : ImageColour{};
      if (grey) {
        out[x] = c.red;
        continue;
      }
      out[x * 3] = c.blue;
      out[x * 3 + 1] = c.green;
      out[x * 3 + 2] = c.red;
    }
  }
  return true;
}

// longjmp runs no destructors, so this frame holds no C++ objects that need one; cleanup is left
// to the caller's JpegWriteGuard.
bool Compress(JpegWriteState* state, const PixelImage* rows, int32_t xdpi, int32_t ydpi,
              JSAMPARRAY row_pointers) {
  if (setjmp(state->error.jump)) return false;
  jpeg_create_compress(&state->info);
  state->created = true;
  jpeg_mem_dest(&state->info, &state->buffer, &state->size);
  state->info.image_width = rows->width;
  state->info.image_height = rows->height;
  state->info.input_components = rows->bpp == 8 ? 1 : rows->bpp == 24 ? 3 : 4;
  // Set before jpeg_set_defaults, which derives the file's colour space from it. BGRX skips the
  // fourth byte, so 32-bit images lose any alpha.
  state->info.in_color_space = rows->bpp == 8 ? JCS_GRAYSCALE : rows->bpp == 24 ? JCS_EXT_BGR : JCS_EXT_BGRX;
  jpeg_set_defaults(&state->info);
  jpeg_set_quality(&state->info, kQuality, TRUE);
  if (xdpi > 0 && ydpi > 0) {
    state->info.density_unit = 1;
    // The density fields are 16 bits wide: 70000 is stored as 65535, where a bare cast would give
    // 4464.
    state->info.X_density = static_cast<UINT16>(std::min<unsigned>(xdpi, kLargestDensity));
    state->info.Y_density = static_cast<UINT16>(std::min<unsigned>(ydpi, kLargestDensity));
  }
  jpeg_start_compress(&state->info, TRUE);
  // A call may take fewer rows than offered, so each pass resumes at next_scanline.
  while (state->info.next_scanline < state->info.image_height) {
    jpeg_write_scanlines(&state->info, row_pointers + state->info.next_scanline,
                         state->info.image_height - state->info.next_scanline);
  }
  jpeg_finish_compress(&state->info);
  return true;
}

struct JpegWriteGuard {
  JpegWriteState& state;
  ~JpegWriteGuard() {
    if (state.created) jpeg_destroy_compress(&state.info);
    state.created = false;
    std::free(state.buffer);
    state.buffer = nullptr;
  }
};

}  // namespace

bool EncodeJpeg(const PixelImage& image, std::vector<uint8_t>& out, std::string& error) {
  if (image.bpp == 1) {
    error = "JPEG: only colour and grey images can be saved as JPEG";
    return false;
  }
  PixelImage expanded;
  if (!RowsFor(image, expanded, error)) return false;
  const PixelImage& rows = image.bpp == 8 ? expanded : image;
  std::vector<JSAMPROW> pointers(rows.height);
  for (uint32_t y = 0; y < rows.height; ++y) pointers[y] = const_cast<JSAMPROW>(rows.Row(y));
  JpegWriteState state;
  // Clearing comes first, since it would wipe the err pointer that jpeg_create_compress needs to
  // report failures.
  std::memset(&state.info, 0, sizeof state.info);
  state.info.err = jpeg_std_error(&state.error.base);
  state.error.base.error_exit = OnJpegError;
  JpegWriteGuard guard{state};
  if (!Compress(&state, &rows, image.xdpi, image.ydpi, pointers.data())) {
    error = state.error.message;
    return false;
  }
  // Copied before the guard frees the buffer on return.
  out.assign(state.buffer, state.buffer + state.size);
  return true;
}

}  // namespace orvalo::imaging
