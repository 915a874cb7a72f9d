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

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "formats/jpeg_markers.h"
#include "formats/jpeg_rows.h"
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

}  // namespace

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

namespace {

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

// Up to `wanted` further rows; the count read is the advance of
// output_scanline, which libjpeg keeps, so nothing here changes after setjmp.
bool ReadJpegRows(JpegReadState* state, JSAMPARRAY rows, JDIMENSION wanted) {
  const JDIMENSION first = state->info.output_scanline;
  const JDIMENSION end = first + std::min(wanted, state->info.output_height - first);
  if (setjmp(state->error.jump)) return false;
  while (state->info.output_scanline < end) {
    jpeg_read_scanlines(&state->info, rows + (state->info.output_scanline - first),
                        end - state->info.output_scanline);
  }
  return true;
}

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

JpegRows::JpegRows() = default;

JpegRows::~JpegRows() {
  if (state_ != nullptr && state_->created) jpeg_destroy_decompress(&state_->info);
}

bool JpegRows::Open(Bytes bytes, std::string& error) {
  state_ = std::make_unique<JpegReadState>();
  JpegReadState& state = *state_;
  std::memset(&state.info, 0, sizeof state.info);
  state.info.err = jpeg_std_error(&state.error.base);
  state.error.base.error_exit = OnJpegError;
  state.error.base.emit_message = OnJpegMessage;
  state.input = ByteCursor(bytes);
  if (!StartJpeg(&state)) {
    error = state.error.message;
    return false;
  }
  return true;
}

uint32_t JpegRows::Width() const { return state_->info.output_width; }
uint32_t JpegRows::Height() const { return state_->info.output_height; }

uint32_t JpegRows::Depth() const {
  const int components = state_->info.output_components;
  return components == 1 ? 8 : components == 3 ? 24 : 32;
}

uint32_t JpegRows::RowsRead() const { return state_->info.output_scanline; }

bool JpegRows::Read(uint8_t* const* rows, uint32_t wanted, std::string& error) {
  if (!ReadJpegRows(state_.get(), const_cast<JSAMPARRAY>(rows), wanted)) {
    error = state_->error.message;
    return false;
  }
  return true;
}

bool JpegRows::Finish(PixelImage& image, Bytes bytes, std::string& error) const {
  SetResolution(state_->info, image);
  image.metadata.lossy = true;
  return ApplyOrientationTag(image, JpegExifOrientation(bytes), error);
}

bool JpegRows::ToBgr(PixelImage& cmyk, PixelImage& bgr, std::string& error) const {
  // Every pixel is written, so a band's buffer serves the next band.
  const bool fits = bgr.bpp == 24 && bgr.width == cmyk.width && bgr.height == cmyk.height;
  if (!fits && !AllocatePixels(bgr, cmyk.width, cmyk.height, 24, error)) return false;
  CmykToBgr(cmyk, state_->info.saw_Adobe_marker, bgr);
  return true;
}

bool DecodeJpeg(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  JpegRows jpeg;
  if (!jpeg.Open(bytes, error)) return false;
  PixelImage decoded;
  if (!AllocatePixels(decoded, jpeg.Width(), jpeg.Height(), jpeg.Depth(), error)) return false;
  std::vector<uint8_t*> rows(decoded.height);
  for (uint32_t y = 0; y < decoded.height; ++y) rows[y] = decoded.Row(y);
  if (!jpeg.Read(rows.data(), decoded.height, error)) return false;
  if (decoded.bpp == 32) {
    if (!jpeg.ToBgr(decoded, image, error)) return false;
  } else {
    image = std::move(decoded);
    if (image.bpp == 8) image.palette = GreyPalette(256);
  }
  return jpeg.Finish(image, bytes, error);
}

}  // namespace orvalo::imaging
