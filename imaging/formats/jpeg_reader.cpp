// JPEG through libjpeg (the 6b interface). libjpeg reports errors by calling
// error_exit, which here longjmps back into one of two small functions that
// hold no C++ objects with destructors: one reads the header and starts the
// decompression, the other reads the rows into a buffer the caller allocated
// in between. Our own source manager hands libjpeg the whole file and raises
// an error at its end, so a truncated file fails instead of being padded with
// grey. Warnings and progressive scans are capped, because a hostile file can
// make either run without end.
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "formats/jpeg_markers.h"
#include "core/byte_cursor.h"
#include "core/limits.h"
#include "operations/orientation.h"
#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

constexpr int kMaxWarnings = 100;
constexpr int kMaxScans = 500;  // progressive files use about ten
constexpr double kCentimetresPerInch = 2.54;

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  int warnings = 0;
  char message[JMSG_LENGTH_MAX] = {};
};

// Everything libjpeg's callbacks touch; trivially destructible, so a longjmp
// across it is harmless.
struct JpegReadState {
  jpeg_decompress_struct info;
  JpegErrorManager error;
  jpeg_source_mgr source;
  jpeg_progress_mgr progress;
  ByteCursor input;
  bool created = false;
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  std::snprintf(error->message, JMSG_LENGTH_MAX, "JPEG: %.150s", text);
  std::longjmp(error->jump, 1);
}

void OnJpegMessage(j_common_ptr info, int level) {
  auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
  if (level < 0 && ++error->warnings > kMaxWarnings) {
    std::snprintf(error->message, JMSG_LENGTH_MAX, "JPEG: too many data errors");
    std::longjmp(error->jump, 1);
  }
}

void OnJpegProgress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans) {
    auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
    std::snprintf(error->message, JMSG_LENGTH_MAX, "JPEG: more than %d scans", kMaxScans);
    std::longjmp(error->jump, 1);
  }
}

void OnInitSource(j_decompress_ptr) {}
void OnTermSource(j_decompress_ptr) {}

// The whole file was handed over at the start: asking for more means it ended
// too early.
boolean OnFillInput(j_decompress_ptr info) {
  ERREXIT(info, JERR_INPUT_EOF);
  return FALSE;
}

void OnSkipInput(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  if (static_cast<unsigned long>(count) > info->src->bytes_in_buffer) ERREXIT(info, JERR_INPUT_EOF);
  info->src->next_input_byte += count;
  info->src->bytes_in_buffer -= static_cast<size_t>(count);
}

void SetSource(JpegReadState* state) {
  const std::span<const uint8_t> bytes = state->input.bytes();
  state->source.next_input_byte = bytes.data();
  state->source.bytes_in_buffer = bytes.size();
  state->source.init_source = OnInitSource;
  state->source.fill_input_buffer = OnFillInput;
  state->source.skip_input_data = OnSkipInput;
  state->source.resync_to_restart = jpeg_resync_to_restart;
  state->source.term_source = OnTermSource;
  state->info.src = &state->source;
  state->progress.progress_monitor = OnJpegProgress;
  state->info.progress = &state->progress;
}

bool StartJpeg(JpegReadState* state) {
  if (setjmp(state->error.jump)) return false;
  jpeg_create_decompress(&state->info);
  state->created = true;
  SetSource(state);
  if (jpeg_read_header(&state->info, TRUE) != JPEG_HEADER_OK) ERREXIT(&state->info, JERR_NO_IMAGE);
  if (uint64_t{state->info.image_width} * state->info.image_height > MaxImagePixels()) {
    std::snprintf(state->error.message, JMSG_LENGTH_MAX, "JPEG: image too large: %u x %u pixels",
                  state->info.image_width, state->info.image_height);
    return false;
  }
  state->info.mem->max_memory_to_use = static_cast<long>(MaxAllocationBytes());
  switch (state->info.jpeg_color_space) {
    case JCS_GRAYSCALE: state->info.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: state->info.out_color_space = JCS_CMYK; break;
    default: state->info.out_color_space = JCS_EXT_BGR; break;
  }
  jpeg_start_decompress(&state->info);
  return true;
}

bool ReadJpegRows(JpegReadState* state, JSAMPARRAY rows) {
  if (setjmp(state->error.jump)) return false;
  while (state->info.output_scanline < state->info.output_height) {
    jpeg_read_scanlines(&state->info, rows + state->info.output_scanline,
                        state->info.output_height - state->info.output_scanline);
  }
  return true;
}

// Frees libjpeg's structures; safe to call again.
struct JpegReadGuard {
  JpegReadState& state;
  ~JpegReadGuard() {
    if (state.created) jpeg_destroy_decompress(&state.info);
    state.created = false;
  }
};

// CMYK as written by most tools (inverted, the Adobe convention when the file
// says so) turned into blue, green, red.
void CmykToBgr(PixelImage& cmyk, bool inverted, PixelImage& bgr) {
  for (uint32_t y = 0; y < cmyk.height; ++y) {
    const uint8_t* in = cmyk.Row(y);
    uint8_t* out = bgr.Row(y);
    for (uint32_t x = 0; x < cmyk.width; ++x) {
      uint32_t c = in[x * 4], m = in[x * 4 + 1], ye = in[x * 4 + 2], k = in[x * 4 + 3];
      if (!inverted) c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
      out[x * 3] = static_cast<uint8_t>(ye * k / 255);
      out[x * 3 + 1] = static_cast<uint8_t>(m * k / 255);
      out[x * 3 + 2] = static_cast<uint8_t>(c * k / 255);
    }
  }
}

void SetResolution(const jpeg_decompress_struct& info, PixelImage& image) {
  if (!info.saw_JFIF_marker || info.density_unit == 0) return;
  const double scale = info.density_unit == 2 ? kCentimetresPerInch : 1.0;
  image.xdpi = static_cast<int32_t>(info.X_density * scale + 0.5);
  image.ydpi = static_cast<int32_t>(info.Y_density * scale + 0.5);
}

}  // namespace

bool LooksLikeJpeg(Bytes bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool DecodeJpeg(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  JpegReadState state;
  std::memset(&state.info, 0, sizeof state.info);
  state.info.err = jpeg_std_error(&state.error.base);
  state.error.base.error_exit = OnJpegError;
  state.error.base.emit_message = OnJpegMessage;
  state.input = ByteCursor(bytes);
  JpegReadGuard guard{state};
  if (!StartJpeg(&state)) {
    error = state.error.message;
    return false;
  }
  const uint32_t components = static_cast<uint32_t>(state.info.output_components);
  const uint32_t depth = components == 1 ? 8 : components == 3 ? 24 : 32;
  PixelImage decoded;
  if (!AllocatePixels(decoded, state.info.output_width, state.info.output_height, depth, error)) {
    return false;
  }
  std::vector<JSAMPROW> rows(decoded.height);
  for (uint32_t y = 0; y < decoded.height; ++y) rows[y] = decoded.Row(y);
  if (!ReadJpegRows(&state, rows.data())) {
    error = state.error.message;
    return false;
  }
  if (depth == 32) {
    if (!AllocatePixels(image, decoded.width, decoded.height, 24, error)) return false;
    CmykToBgr(decoded, state.info.saw_Adobe_marker, image);
  } else {
    image = std::move(decoded);
    if (depth == 8) image.palette = GreyPalette(256);
  }
  SetResolution(state.info, image);
  image.metadata.lossy = true;
  return ApplyOrientationTag(image, JpegExifOrientation(bytes), error);
}

}  // namespace orvalo::imaging
