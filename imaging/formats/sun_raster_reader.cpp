// Sun raster files: eight big-endian 32-bit header words, an optional RGB
// colour map (all reds, then all greens, then all blues), then rows padded to
// 16 bits, raw or byte-encoded (0x80 escapes a run). 1-bit rows keep their
// bits (a set bit is black unless a colour map says otherwise), 8-bit rows
// become indices, 24 and 32-bit rows 24-bit colour.
#include <algorithm>
#include <vector>

#include "core/byte_cursor.h"
#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

constexpr uint32_t kMagic = 0x59A66A95;
constexpr uint8_t kEscape = 0x80;

enum RasterType : uint32_t { kOld = 0, kStandard = 1, kByteEncoded = 2, kRgb = 3 };
enum MapType : uint32_t { kNoMap = 0, kRgbMap = 1, kRawMap = 2 };

struct RasterHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;
  uint32_t type = 0;
  uint32_t map_type = 0;
  uint32_t map_length = 0;

  size_t RowBytes() const { return static_cast<size_t>((uint64_t{width} * depth + 15) / 16 * 2); }
};

bool ReadHeader(ByteCursor& c, RasterHeader& h, std::string& error) {
  const uint32_t magic = c.U32Be();
  h.width = c.U32Be();
  h.height = c.U32Be();
  h.depth = c.U32Be();
  c.U32Be();  // data length: unreliable in old files
  h.type = c.U32Be();
  h.map_type = c.U32Be();
  h.map_length = c.U32Be();
  if (!c.ok() || magic != kMagic) {
    error = "Sun raster: not a Sun raster file";
    return false;
  }
  const bool depth_ok = h.depth == 1 || h.depth == 8 || h.depth == 24 || h.depth == 32;
  if (!depth_ok || h.type > kRgb || h.map_type > kRawMap) {
    error = "Sun raster: unsupported depth " + std::to_string(h.depth) + " or type " +
            std::to_string(h.type);
    return false;
  }
  return true;
}

bool ReadColourMap(ByteCursor& c, const RasterHeader& h, PixelImage& image) {
  const size_t entries = h.map_type == kRgbMap ? h.map_length / 3 : 0;
  std::span<const uint8_t> map = c.Take(h.map_length);
  if (!c.ok()) return false;
  const size_t size = image.bpp == 1 ? 2 : 256;
  if (entries == 0) {
    image.palette = GreyPalette(static_cast<uint32_t>(size));
    if (image.bpp == 1) std::swap(image.palette[0], image.palette[1]);
    return true;
  }
  image.palette.assign(size, ImageColour{0, 0, 0, 255});
  for (size_t i = 0; i < entries && i < size; ++i) {
    image.palette[i] = ImageColour{map[2 * entries + i], map[entries + i], map[i], 255};
  }
  return true;
}

// The next row's bytes, undoing the byte encoding where used.
class RowSource {
 public:
  RowSource(ByteCursor& c, bool encoded) : c_(c), encoded_(encoded) {}
  bool Next(std::vector<uint8_t>& row) {
    size_t i = 0;
    while (i < row.size() && c_.ok()) {
      if (left_ > 0) {
        row[i++] = value_;
        --left_;
        continue;
      }
      const uint8_t byte = c_.U8();
      if (!encoded_ || byte != kEscape) {
        row[i++] = byte;
        continue;
      }
      const uint8_t count = c_.U8();
      left_ = count == 0 ? 1u : count + 1u;
      value_ = count == 0 ? kEscape : c_.U8();
    }
    return c_.ok();
  }

 private:
  ByteCursor& c_;
  bool encoded_;
  uint32_t left_ = 0;
  uint8_t value_ = 0;
};

void StoreRow(const RasterHeader& h, const std::vector<uint8_t>& in, uint8_t* out) {
  if (h.depth <= 8) {
    std::copy_n(in.begin(), (size_t{h.width} * h.depth + 7) / 8, out);
    return;
  }
  const uint32_t step = h.depth / 8;
  const uint32_t skip = step == 4 ? 1 : 0;  // 32-bit pixels lead with a pad byte
  const bool rgb = h.type == kRgb;
  for (uint32_t x = 0; x < h.width; ++x) {
    const uint8_t* p = in.data() + size_t{x} * step + skip;
    out[x * 3] = rgb ? p[2] : p[0];
    out[x * 3 + 1] = p[1];
    out[x * 3 + 2] = rgb ? p[0] : p[2];
  }
}

}  // namespace

bool LooksLikeSunRaster(Bytes bytes) {
  ByteCursor c(bytes);
  return c.U32Be() == kMagic && c.ok();
}

bool DecodeSunRaster(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  ByteCursor c(bytes);
  RasterHeader h;
  if (!ReadHeader(c, h, error)) return false;
  const uint32_t depth = h.depth == 1 ? 1 : h.depth == 8 ? 8 : 24;
  if (!AllocatePixels(image, h.width, h.height, depth, error)) return false;
  if (!ReadColourMap(c, h, image)) {
    error = "Sun raster: file truncated in the colour map";
    return false;
  }
  std::vector<uint8_t> row(h.RowBytes());
  RowSource source(c, h.type == kByteEncoded);
  for (uint32_t y = 0; y < h.height; ++y) {
    if (!source.Next(row)) {
      error = "Sun raster: file truncated at row " + std::to_string(y);
      return false;
    }
    StoreRow(h, row, image.Row(y));
  }
  return true;
}

}  // namespace orvalo::imaging
