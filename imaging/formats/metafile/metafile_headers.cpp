// Header and record checks for both metafile kinds. Both formats are a chain
// of records that state their own sizes; the chain is walked to its end
// record, so a file whose header or any record claims more than it holds is
// refused here, and so is a bitmap inside a record that the renderer could
// not read safely.
#include "formats/metafile/metafile_headers.h"

#include <algorithm>
#include <cmath>

#include "core/byte_cursor.h"
#include "core/limits.h"
#include "formats/dib_header.h"

namespace orvalo::imaging {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr uint16_t kWmfHeaderWords = 9;
constexpr uint16_t kWmfRecordEnd = 0x0000;
constexpr uint32_t kWmfSmallestRecordWords = 3;

constexpr uint32_t kEmfHeaderRecord = 1;
constexpr uint32_t kEmfEndRecord = 14;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr size_t kEmfSignatureAt = 40;
constexpr uint32_t kEmfSmallestHeader = 88;
constexpr size_t kEmfDescriptionAt = 60;  // UTF-16 characters, then their offset

size_t WmfStart(std::span<const uint8_t> bytes) {
  ByteCursor c(bytes);
  return c.U32Le() == kPlaceableKey && c.ok() ? kPlaceableSize : 0;
}

bool PlausibleWmfHeader(ByteCursor& c) {
  const uint16_t type = c.U16Le();
  const uint16_t header_words = c.U16Le();
  const uint16_t version = c.U16Le();
  return c.ok() && (type == 1 || type == 2) && header_words == kWmfHeaderWords &&
         (version == 0x0100 || version == 0x0300);
}

// Records that carry a device-independent bitmap, and where it starts in
// the record. A blit's bitmap is absent when the record holds only its
// fixed fields ((function >> 8) + 3 words).
struct WmfBitmapRecord {
  uint16_t function;
  uint16_t bitmap_at;
  bool optional;
};
constexpr WmfBitmapRecord kWmfBitmapRecords[] = {
    {0x0142, 10, false},  // pattern brush
    {0x0940, 22, true},   // bit blit
    {0x0B41, 26, true},   // stretch blit
    {0x0F43, 28, false},  // stretch to device
    {0x0D33, 24, false},  // set bits to device
};
// The header sizes bitmap writers use; libwmf loops forever on some others.
constexpr uint32_t kKnownDibHeaderSizes[] = {12, 40, 52, 56, 108, 124};

// libwmf decodes a record's bitmap trusting its header: an unknown header
// size makes it loop, a lying size makes it allocate gigabytes. So each one
// is read here as the kit reads a bitmap, within its record's bytes.
bool CheckRecordBitmap(std::span<const uint8_t> record, uint16_t function, std::string& error) {
  const auto* kind = std::find_if(std::begin(kWmfBitmapRecords), std::end(kWmfBitmapRecords),
                                  [&](const WmfBitmapRecord& r) { return r.function == function; });
  if (kind == std::end(kWmfBitmapRecords)) return true;
  if (kind->optional && record.size() == ((function >> 8) + 3u) * 2) return true;
  const std::span<const uint8_t> bitmap =
      record.size() > kind->bitmap_at ? record.subspan(kind->bitmap_at) : std::span<const uint8_t>();
  ByteCursor header_size(bitmap);
  const uint32_t size = header_size.U32Le();
  if (std::find(std::begin(kKnownDibHeaderSizes), std::end(kKnownDibHeaderSizes), size) ==
      std::end(kKnownDibHeaderSizes)) {
    error = "unknown header size " + std::to_string(size);
    return false;
  }
  ByteCursor dib(bitmap);
  DibHeader h;
  if (!ReadDibHeader(dib, false, h, error)) return false;
  const uint64_t row_bytes = (uint64_t{h.width} * h.bit_count + 31) / 32 * 4;
  const uint64_t needed = h.compression == kDibRle4 || h.compression == kDibRle8
                              ? h.rows_offset
                              : h.rows_offset + row_bytes * h.height;
  if (needed > bitmap.size()) {
    error = "needs " + std::to_string(needed) + " bytes, the record holds " + std::to_string(bitmap.size());
    return false;
  }
  return true;
}

// libwmf plays on past an end record that is not the last one, so every
// record the bytes hold is checked, not only those before the first end.
bool WalkWmfRecords(ByteCursor& c, std::string& error) {
  bool ended = false;
  for (uint32_t index = 0; c.ok(); ++index) {
    const size_t start = c.position();
    const uint32_t words = c.U32Le();
    const uint16_t function = c.U16Le();
    if (!c.ok() || words < kWmfSmallestRecordWords || words > (c.size() - start) / 2) break;
    ended = ended || function == kWmfRecordEnd;
    if (!CheckRecordBitmap(c.bytes().subspan(start, size_t{words} * 2), function, error)) {
      error = "Metafile: bitmap in WMF record " + std::to_string(index) + ": " + error;
      return false;
    }
    c.Seek(start + size_t{words} * 2);
  }
  if (ended) return true;
  error = "Metafile: WMF records truncated or without an end";
  return false;
}

}  // namespace

double RenderScale(uint64_t width, uint64_t height) {
  const uint64_t limit = std::min(kLargestRenderPixels, MaxImagePixels());
  const uint64_t pixels = width * height;
  return pixels <= limit ? 1.0 : std::sqrt(static_cast<double>(limit) / static_cast<double>(pixels));
}

WmfFrame ReadWmfFrame(std::span<const uint8_t> bytes) {
  ByteCursor c(bytes);
  WmfFrame frame;
  frame.placeable = c.U32Le() == kPlaceableKey;
  c.U16Le();  // handle
  frame.left = static_cast<int16_t>(c.U16Le());
  frame.top = static_cast<int16_t>(c.U16Le());
  frame.right = static_cast<int16_t>(c.U16Le());
  frame.bottom = static_cast<int16_t>(c.U16Le());
  frame.placeable = frame.placeable && c.ok() && frame.right > frame.left && frame.bottom > frame.top;
  return frame;
}

bool LooksLikeWmf(std::span<const uint8_t> bytes) {
  ByteCursor c(bytes);
  c.Seek(WmfStart(bytes));
  return PlausibleWmfHeader(c);
}

bool CheckWmfHeader(std::span<const uint8_t> bytes, std::string& error) {
  const size_t start = WmfStart(bytes);
  ByteCursor c(bytes);
  c.Seek(start);
  const bool plausible = PlausibleWmfHeader(c);
  const uint64_t file_words = c.U32Le();
  c.U16Le();  // objects
  const uint64_t largest_record_words = c.U32Le();
  c.U16Le();  // parameters
  const uint64_t available = bytes.size() - std::min(bytes.size(), start);
  if (!plausible || !c.ok()) {
    error = "Metafile: bad WMF header";
    return false;
  }
  if (file_words * 2 > available || largest_record_words * 2 > available) {
    error = "Metafile: WMF header claims " + std::to_string(std::max(file_words, largest_record_words) * 2) +
            " bytes, the file has " + std::to_string(available);
    return false;
  }
  return WalkWmfRecords(c, error);
}

void ClearEmptyEmfDescription(std::span<uint8_t> bytes) {
  ByteCursor c(bytes);
  c.Seek(kEmfDescriptionAt);
  const uint32_t characters = c.U32Le();
  if (c.ok() && characters == 0 && bytes.size() >= kEmfDescriptionAt + 8) {
    std::fill_n(bytes.begin() + kEmfDescriptionAt + 4, 4, uint8_t{0});
  }
}

bool LooksLikeEmf(std::span<const uint8_t> bytes) {
  ByteCursor c(bytes);
  const uint32_t type = c.U32Le();
  c.Seek(kEmfSignatureAt);
  return c.U32Le() == kEmfSignature && c.ok() && type == kEmfHeaderRecord;
}

bool ReadEmfHeader(std::span<const uint8_t> bytes, MetafileSize& size, std::string& error) {
  ByteCursor c(bytes);
  c.U32Le();
  const uint32_t header_size = c.U32Le();
  const int64_t left = c.S32Le(), top = c.S32Le(), right = c.S32Le(), bottom = c.S32Le();
  c.Seek(kEmfSignatureAt + 8);
  const uint32_t total = c.U32Le();
  c.Seek(kEmfDescriptionAt);
  const uint64_t description_characters = c.U32Le();
  const uint64_t description_at = c.U32Le();
  if (!LooksLikeEmf(bytes) || !c.ok() || header_size < kEmfSmallestHeader ||
      header_size > bytes.size() || total > bytes.size()) {
    error = "Metafile: bad EMF header";
    return false;
  }
  // libemf2svg reads the description wherever the header says it is.
  if (description_characters != 0 && description_at + 2 * description_characters > header_size) {
    error = "Metafile: EMF description lies outside its header";
    return false;
  }
  if (right < left || bottom < top) {
    error = "Metafile: EMF picture has no area";
    return false;
  }
  const uint64_t width = static_cast<uint64_t>(right - left + 1);
  const uint64_t height = static_cast<uint64_t>(bottom - top + 1);
  if (!CheckImageSize(width, height, error)) return false;
  const double scale = RenderScale(width, height);
  size.width = static_cast<uint32_t>(std::max(1.0, std::floor(static_cast<double>(width) * scale)));
  size.height = static_cast<uint32_t>(std::max(1.0, std::floor(static_cast<double>(height) * scale)));
  if (!CheckImageSize(size.width, size.height, error)) return false;
  c.Seek(0);
  while (c.ok()) {
    const size_t start = c.position();
    const uint32_t type = c.U32Le();
    const uint32_t record_size = c.U32Le();
    if (!c.ok() || record_size < 8 || record_size % 4 != 0 || record_size > c.size() - start) break;
    if (type == kEmfEndRecord) return true;
    c.Seek(start + record_size);
  }
  error = "Metafile: EMF records truncated or without an end";
  return false;
}

}  // namespace orvalo::imaging
