// JPEG 2000 files (JP2) and bare code streams through OpenJPEG, which reads
// from our bytes through a memory stream. Which decoder to use follows the
// magic bytes, not the format code, because tools write one under the other's
// name. The header is read first and its size checked against the kit's limit
// before any component is decoded. One component becomes 8-bit grey, two grey
// with alpha, three colour and four colour with alpha; samples of any
// precision are scaled to 8 bits. A JP2 file's capture or display resolution
// box gives the dots per inch.
#include <openjpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/byte_cursor.h"
#include "core/limits.h"
#include "formats/format_codecs.h"
#include "formats/jpeg2000_boxes.h"

namespace orvalo::imaging {

namespace {

constexpr uint8_t kJp2Signature[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint8_t kCodeStreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};
constexpr uint32_t kLargestComponents = 4;
// Keeps Sample's shifts and OpenJPEG's 32-bit signed sample values in range; CheckComponents turns
// away anything deeper.
constexpr uint32_t kLargestPrecision = 31;

// The user pointer behind every callback: the stream functions share the cursor as their single
// read position, and OnError leaves its text here for DecodeJpeg2000 to report.
struct OpenJpegInput {
  ByteCursor cursor;
  char first_error[256] = {};
};

OPJ_SIZE_T OnRead(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* input = static_cast<OpenJpegInput*>(user);
  // OpenJPEG takes -1, not 0, as the end of the stream. A read that reaches past the end but still
  // finds some bytes returns the shorter count.
  if (input->cursor.remaining() == 0) return static_cast<OPJ_SIZE_T>(-1);
  const size_t n = std::min(input->cursor.remaining(), count);
  input->cursor.Read(std::span<uint8_t>(static_cast<uint8_t*>(buffer), n));
  return n;
}

OPJ_OFF_T OnSkip(OPJ_OFF_T count, void* user) {
  auto* input = static_cast<OpenJpegInput*>(user);
  // The sign is tested before the cast, which would turn a negative count into a huge one. A
  // refused skip leaves the cursor where it was.
  if (count < 0 || static_cast<uint64_t>(count) > input->cursor.remaining()) return -1;
  input->cursor.Skip(static_cast<size_t>(count));
  return count;
}

OPJ_BOOL OnSeek(OPJ_OFF_T offset, void* user) {
  auto* input = static_cast<OpenJpegInput*>(user);
  // An offset equal to the size is allowed: it stands just past the last byte, where the next read
  // reports the end.
  if (offset < 0 || static_cast<uint64_t>(offset) > input->cursor.size()) return OPJ_FALSE;
  return input->cursor.Seek(static_cast<size_t>(offset)) ? OPJ_TRUE : OPJ_FALSE;
}

void OnError(const char* message, void* user) {
  auto* input = static_cast<OpenJpegInput*>(user);
  // Only the first message is kept, since later ones tend to be consequences of it.
  if (input->first_error[0] != '\0') return;
  std::snprintf(input->first_error, sizeof input->first_error, "JPEG 2000: %s", message);
  // OpenJPEG's messages end in a newline, which a message box does not want.
  const size_t length = std::strlen(input->first_error);
  if (length > 0 && input->first_error[length - 1] == '\n') input->first_error[length - 1] = '\0';
}

void OnQuiet(const char*, void*) {}

// Owns OpenJPEG's objects for one decode.
struct OpenJpegSession {
  opj_stream_t* stream = nullptr;
  opj_codec_t* codec = nullptr;
  opj_image_t* image = nullptr;
  // Each pointer is tested because Open can stop after creating only some of the objects.
  ~OpenJpegSession() {
    if (image != nullptr) opj_image_destroy(image);
    if (codec != nullptr) opj_destroy_codec(codec);
    if (stream != nullptr) opj_stream_destroy(stream);
  }
};

// On failure, whatever was created stays in the session for its destructor to free. The session's
// image may then still be null, so callers must test the result before touching it.
bool Open(OpenJpegInput& input, bool jp2, OpenJpegSession& session) {
  session.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  session.codec = opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  if (session.stream == nullptr || session.codec == nullptr) return false;
  opj_stream_set_read_function(session.stream, OnRead);
  opj_stream_set_skip_function(session.stream, OnSkip);
  opj_stream_set_seek_function(session.stream, OnSeek);
  // No free function is passed because the caller owns the input, which must outlive the session.
  opj_stream_set_user_data(session.stream, &input, nullptr);
  opj_stream_set_user_data_length(session.stream, input.cursor.size());
  // The handlers are set before setup and header reading so that a failure in either can leave its
  // message in the input.
  opj_set_error_handler(session.codec, OnError, &input);
  opj_set_warning_handler(session.codec, OnQuiet, &input);
  opj_set_info_handler(session.codec, OnQuiet, &input);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  // Strict: a truncated code stream is an error, not a blurred picture.
  return opj_setup_decoder(session.codec, &parameters) != 0 &&
         opj_decoder_set_strict_mode(session.codec, OPJ_TRUE) != 0 &&
         opj_read_header(session.stream, session.codec, &session.image) != 0;
}

// Every component must cover the whole image at full resolution.
bool CheckComponents(const opj_image_t& image, std::string& error) {
  const uint64_t width = uint64_t{image.x1} - image.x0;
  const uint64_t height = uint64_t{image.y1} - image.y0;
  // With swapped corners the subtractions above wrap around; the corner tests come first, so the
  // wrapped sizes never reach CheckImageSize. The general text below covers that case, where no
  // error has been set yet.
  if (image.x1 < image.x0 || image.y1 < image.y0 || !CheckImageSize(width, height, error)) {
    if (error.empty()) error = "JPEG 2000: bad image area";
    return false;
  }
  if (image.numcomps == 0 || image.numcomps > kLargestComponents) {
    error = "JPEG 2000: " + std::to_string(image.numcomps) + " components are not supported";
    return false;
  }
  for (uint32_t i = 0; i < image.numcomps; ++i) {
    const opj_image_comp_t& c = image.comps[i];
    // A precision of 0 would make Sample shift by a negative amount and divide by zero. Steps
    // other than 1 would break StorePixels, which uses one index for all components.
    if (c.dx != 1 || c.dy != 1 || c.prec == 0 || c.prec > kLargestPrecision) {
      error = "JPEG 2000: subsampled or unusual components are not supported";
      return false;
    }
  }
  return true;
}

// Signed samples are first moved up by half their range, then clamped and scaled, rounding down.
// Signed 8-bit -128, 0 and 127 become 0, 128 and 255; unsigned 12-bit 2048 becomes 2048 * 255 /
// 4095 = 127. The 64-bit arithmetic leaves room for the product at 31 bits.
uint8_t Sample(const opj_image_comp_t& c, size_t at) {
  const int64_t half = c.sgnd ? int64_t{1} << (c.prec - 1) : 0;
  const int64_t range = (int64_t{1} << c.prec) - 1;
  const int64_t value = std::clamp<int64_t>(int64_t{c.data[at]} + half, 0, range);
  return static_cast<uint8_t>(value * 255 / range);
}

// StorePixels indexes each component by the image's width and height without further checks, so a
// missing or differently sized plane has to be caught here.
bool ComponentsComplete(const opj_image_t& decoded, uint32_t width, uint32_t height) {
  for (uint32_t i = 0; i < decoded.numcomps; ++i) {
    const opj_image_comp_t& c = decoded.comps[i];
    if (c.data == nullptr || c.w != width || c.h != height) return false;
  }
  return true;
}

void StorePixels(const opj_image_t& decoded, PixelImage& image) {
  const uint32_t n = decoded.numcomps;
  const bool grey = n <= 2;
  const bool alpha = n == 2 || n == 4;
  for (uint32_t y = 0; y < image.height; ++y) {
    uint8_t* row = image.Row(y);
    for (uint32_t x = 0; x < image.width; ++x) {
      // Component planes have no row padding, so the index uses the width, while the target row
      // comes from Row.
      const size_t at = size_t{y} * image.width + x;
      const uint8_t first = Sample(decoded.comps[0], at);
      const uint8_t red = first;
      const uint8_t green = grey ? first : Sample(decoded.comps[1], at);
      const uint8_t blue = grey ? first : Sample(decoded.comps[2], at);
      if (image.bpp == 8) {
        row[x] = first;
        continue;
      }
      uint8_t* p = row + size_t{x} * (image.bpp / 8);
      p[0] = blue;
      p[1] = green;
      p[2] = red;
      // Alpha is the last component: index 1 for grey with alpha, 3 for colour with alpha.
      if (alpha) p[3] = Sample(decoded.comps[n - 1], at);
    }
  }
}

}  // namespace

bool LooksLikeJp2(Bytes bytes) {
  return bytes.size() >= sizeof kJp2Signature &&
         std::equal(std::begin(kJp2Signature), std::end(kJp2Signature), bytes.begin());
}

bool LooksLikeJpc(Bytes bytes) {
  return bytes.size() >= sizeof kCodeStreamStart &&
         std::equal(std::begin(kCodeStreamStart), std::end(kCodeStreamStart), bytes.begin());
}

bool DecodeJpeg2000(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  const bool jp2 = LooksLikeJp2(bytes);
  if (!jp2 && !LooksLikeJpc(bytes)) {
    error = "JPEG 2000: not a JPEG 2000 file or code stream";
    return false;
  }
  if (!CheckJpeg2000Size(bytes, jp2, error)) return false;
  // Declared before the session so that it is destroyed after it: the stream and codec hold
  // pointers to it.
  OpenJpegInput input{ByteCursor(bytes)};
  OpenJpegSession session;
  if (!Open(input, jp2, session) || !CheckComponents(*session.image, error)) {
    // A text from CheckComponents wins, then OpenJPEG's first message, then the general one.
    if (error.empty()) error = input.first_error[0] != '\0' ? input.first_error : "JPEG 2000: bad header";
    return false;
  }
  // CheckComponents has ruled out swapped corners, so these cannot wrap.
  const uint32_t width = session.image->x1 - session.image->x0;
  const uint32_t height = session.image->y1 - session.image->y0;
  if (opj_decode(session.codec, session.stream, session.image) == 0 ||
      opj_end_decompress(session.codec, session.stream) == 0 ||
      !ComponentsComplete(*session.image, width, height)) {
    error = input.first_error[0] != '\0' ? input.first_error : "JPEG 2000: cannot decode";
    return false;
  }
  // Counted after decoding, because OpenJPEG can expand a JP2 palette into several components on
  // the way.
  const uint32_t n = session.image->numcomps;
  // Grey with alpha takes 32 bits too, its grey repeated in blue, green and red.
  const uint32_t depth = n == 1 ? 8 : (n == 2 || n == 4) ? 32 : 24;
  if (!AllocatePixels(image, width, height, depth, error)) return false;
  if (depth == 8) image.palette = GreyPalette(256);
  StorePixels(*session.image, image);
  if (jp2) ReadJp2Resolution(bytes, image.xdpi, image.ydpi);
  image.format = static_cast<uint32_t>(jp2 ? ImageFormat::kJp2 : ImageFormat::kJpc);
  return true;
}

}  // namespace orvalo::imaging
