// Windows icons and cursors: a directory of images, each a bitmap (colour
// rows and a transparency mask) or an embedded PNG. A cursor's entry holds
// its hot spot where an icon's holds planes and depth. The largest image is read, deeper
// colour breaking ties; the directory's own size fields are only used to find
// the image, whose header then decides.
#include "core/byte_cursor.h"
#include "formats/dib_reader.h"
#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

constexpr size_t kDirectoryHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr uint16_t kIconType = 1;
constexpr uint16_t kCursorType = 2;
constexpr uint32_t kLargestEntryDepth = 32;

struct IconEntry {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bit_count = 0;
  uint32_t size = 0;
  uint32_t offset = 0;
};

bool ReadDirectory(ByteCursor& c, std::vector<IconEntry>& entries, bool strict) {
  const uint16_t reserved = c.U16Le();
  const uint16_t type = c.U16Le();
  const uint16_t count = c.U16Le();
  if (!c.ok() || reserved != 0 || (type != kIconType && type != kCursorType) || count == 0) {
    return false;
  }
  const size_t data_start = kDirectoryHeaderSize + kEntrySize * count;
  for (uint16_t i = 0; i < count; ++i) {
    IconEntry e;
    e.width = c.U8();
    e.height = c.U8();
    c.U8();  // colour count
    const uint8_t entry_reserved = c.U8();
    const uint16_t planes = c.U16Le();  // a cursor's hot spot x
    e.bit_count = c.U16Le();            // a cursor's hot spot y
    e.size = c.U32Le();
    e.offset = c.U32Le();
    if (e.width == 0) e.width = 256;
    if (e.height == 0) e.height = 256;
    const bool inside = e.offset >= data_start && e.size > 0 && e.offset <= c.size() &&
                        e.size <= c.size() - e.offset;
    const bool plausible =
        entry_reserved == 0 && (type == kCursorType ? planes < e.width && e.bit_count < e.height
                                                    : planes <= 1 && e.bit_count <= kLargestEntryDepth);
    if (!c.ok() || !inside || (strict && !plausible)) return false;
    if (type == kCursorType) e.bit_count = 0;  // the image's header gives the depth
    entries.push_back(e);
  }
  return true;
}

const IconEntry& Largest(const std::vector<IconEntry>& entries) {
  const IconEntry* best = &entries.front();
  for (const IconEntry& e : entries) {
    const uint64_t area = uint64_t{e.width} * e.height;
    const uint64_t best_area = uint64_t{best->width} * best->height;
    if (area > best_area || (area == best_area && e.bit_count > best->bit_count)) best = &e;
  }
  return *best;
}

}  // namespace

bool LooksLikeIcon(Bytes bytes) {
  ByteCursor c(bytes);
  std::vector<IconEntry> entries;
  return ReadDirectory(c, entries, true);
}

bool DecodeIcon(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  ByteCursor c(bytes);
  std::vector<IconEntry> entries;
  if (!ReadDirectory(c, entries, false)) {
    error = "Icon: bad icon directory";
    return false;
  }
  const IconEntry& entry = Largest(entries);
  const Bytes data = bytes.subspan(entry.offset, entry.size);
  if (LooksLikePng(data)) return DecodePng(data, 0, image, error);
  DibSource source;
  source.bytes = data;
  source.icon = true;
  if (DecodeDib(source, image, error)) return true;
  error = "Icon: " + error;
  return false;
}

}  // namespace orvalo::imaging
