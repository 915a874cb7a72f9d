// The eight placements as small 2 x 2 matrices of -1, 0, 1 acting on
// coordinates measured from the image's centre: that makes composing two of
// them a matrix product, and turns each back into "transpose, then flips".
// The pixel loop walks output rows and steps through the source by a fixed
// byte distance per pixel, so one loop serves all eight placements; 1-bit
// pages move by whole bytes and 8 x 8 blocks of bits instead.
#include "operations/orientation.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvalo::imaging {

namespace {

// Output pixels a side of one tile.
constexpr uint32_t kTile = 64;

// Row r gives source coordinate r from output coordinates (x, y).
struct Matrix {
  int m[2][2];
};

Matrix ToMatrix(const Placement& p) {
  Matrix a = p.transpose ? Matrix{{{0, 1}, {1, 0}}} : Matrix{{{1, 0}, {0, 1}}};
  if (p.flip_x) a.m[0][0] = -a.m[0][0], a.m[0][1] = -a.m[0][1];
  if (p.flip_y) a.m[1][0] = -a.m[1][0], a.m[1][1] = -a.m[1][1];
  return a;
}

Placement FromMatrix(const Matrix& a) {
  Placement p;
  p.transpose = a.m[0][0] == 0;
  p.flip_x = a.m[0][0] + a.m[0][1] < 0;
  p.flip_y = a.m[1][0] + a.m[1][1] < 0;
  return p;
}

// The source pixel of output (x, y), as a start and a step per output x.
struct SourceWalk {
  int64_t x0, y0, dx, dy;
};

SourceWalk WalkFor(const PixelImage& source, const Placement& p, uint32_t out_y) {
  SourceWalk w{0, 0, 1, 0};
  if (p.transpose) w = SourceWalk{out_y, 0, 0, 1};
  else w.y0 = out_y;
  if (p.flip_x) w.x0 = int64_t{source.width} - 1 - w.x0, w.dx = -w.dx;
  if (p.flip_y) w.y0 = int64_t{source.height} - 1 - w.y0, w.dy = -w.dy;
  return w;
}

// An 8 x 8 block of bits, row k in byte 7 - k of the word and pixel 0 of a
// row in its top bit, transposed in place by three rounds of swaps.
uint64_t TransposeBitBlock(uint64_t x) {
  uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
  x ^= t ^ (t << 28);
  return x;
}

// out(x, y) = source(y, x), eight rows by eight columns at a time; rows past
// the source's end read as zero, so the padding bits of `out` stay zero.
void TransposeBits(const PixelImage& source, PixelImage& out) {
  for (uint32_t y0 = 0; y0 < source.height; y0 += 8) {
    const uint32_t rows = std::min(8U, source.height - y0);
    for (uint32_t x0 = 0; x0 < source.width; x0 += 8) {
      uint64_t block = 0;
      for (uint32_t k = 0; k < 8; ++k) {
        block = block << 8 | (k < rows ? source.Row(y0 + k)[x0 / 8] : 0U);
      }
      block = TransposeBitBlock(block);
      const uint32_t columns = std::min(8U, source.width - x0);
      for (uint32_t k = 0; k < columns; ++k) {
        out.Row(x0 + k)[y0 / 8] = static_cast<uint8_t>(block >> (56 - 8 * k));
      }
    }
  }
}

uint8_t ReverseBits(uint8_t b) {
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Pixel x of each row goes to width - 1 - x: the row's bytes reversed, then
// shifted back over the padding bits that the reversal brought to the front.
void MirrorBitRows(PixelImage& image) {
  const uint32_t bytes = (image.width + 7) / 8;
  const uint32_t padding = bytes * 8 - image.width;
  std::vector<uint8_t> reversed(bytes);
  for (uint32_t y = 0; y < image.height; ++y) {
    uint8_t* row = image.Row(y);
    for (uint32_t i = 0; i < bytes; ++i) reversed[i] = ReverseBits(row[bytes - 1 - i]);
    for (uint32_t i = 0; i < bytes; ++i) {
      const uint32_t next = i + 1 < bytes ? reversed[i + 1] : 0U;
      row[i] = static_cast<uint8_t>(reversed[i] << padding | next >> (8 - padding));
    }
  }
}

// 1-bit pages move by whole bytes and 64-bit blocks, never pixel by pixel. In
// output terms a transposed placement's flip_y mirrors rows and its flip_x
// reverses their order; an untransposed one's the other way round.
void PlaceBits(const PixelImage& source, const Placement& p, PixelImage& out) {
  if (p.transpose) {
    TransposeBits(source, out);
  } else {
    const size_t bytes = (size_t{source.width} + 7) / 8;
    const auto last_byte_mask = static_cast<uint8_t>(0xFF << (bytes * 8 - source.width));
    for (uint32_t y = 0; y < out.height; ++y) {
      std::memcpy(out.Row(y), source.Row(y), bytes);
      out.Row(y)[bytes - 1] &= last_byte_mask;
    }
  }
  if (p.transpose ? p.flip_y : p.flip_x) MirrorBitRows(out);
  if (p.transpose ? p.flip_x : p.flip_y) {
    for (uint32_t y = 0; y < out.height / 2; ++y) {
      std::swap_ranges(out.Row(y), out.Row(y) + out.stride, out.Row(out.height - 1 - y));
    }
  }
}

// Copies `count` pixels of `Bytes` bytes each, from output column `x0` on.
template <size_t Bytes>
void PlaceByteRun(const PixelImage& source, const SourceWalk& w, uint32_t x0, uint32_t count,
                  uint8_t* out_row) {
  const int64_t stride = static_cast<int64_t>(source.stride);
  const int64_t step = w.dy * stride + w.dx * static_cast<int64_t>(Bytes);
  const uint8_t* in = source.pixels.data() + w.y0 * stride + w.x0 * static_cast<int64_t>(Bytes) +
                      step * x0;
  uint8_t* out = out_row + size_t{x0} * Bytes;
  for (uint32_t i = 0; i < count; ++i, in += step, out += Bytes) std::memcpy(out, in, Bytes);
}

void PlaceByteRun(const PixelImage& source, const SourceWalk& w, uint32_t x0, uint32_t count,
                  uint8_t* out_row) {
  switch (source.bpp) {
    case 8: return PlaceByteRun<1>(source, w, x0, count, out_row);
    case 24: return PlaceByteRun<3>(source, w, x0, count, out_row);
    default: return PlaceByteRun<4>(source, w, x0, count, out_row);
  }
}

// Eight rows of eight bytes, row k in words[k] (byte j at bits 8j), turned
// into their columns: a transpose of 2 x 2 blocks of bytes, then of 16-bit
// and of 32-bit halves.
void TransposeByteBlock(uint64_t words[8]) {
  for (int k = 0; k < 8; k += 2) {
    const uint64_t t = ((words[k] >> 8) ^ words[k + 1]) & 0x00FF00FF00FF00FFULL;
    words[k + 1] ^= t;
    words[k] ^= t << 8;
  }
  for (int k : {0, 1, 4, 5}) {
    const uint64_t t = ((words[k] >> 16) ^ words[k + 2]) & 0x0000FFFF0000FFFFULL;
    words[k + 2] ^= t;
    words[k] ^= t << 16;
  }
  for (int k = 0; k < 4; ++k) {
    const uint64_t t = ((words[k] >> 32) ^ words[k + 4]) & 0x00000000FFFFFFFFULL;
    words[k + 4] ^= t;
    words[k] ^= t << 32;
  }
}

// A transposed placement of 8-bit pixels over the output's whole 8 x 8
// blocks: output columns x0..x0+7 are eight source rows, and output rows
// y0..y0+7 eight neighbouring bytes of each (in reverse order under flip_x).
// Returns how many output columns and rows the blocks covered.
void PlaceByteBlocks(const PixelImage& source, const Placement& p, PixelImage& out,
                     uint32_t& covered_width, uint32_t& covered_height) {
  covered_width = out.width / 8 * 8;
  covered_height = out.height / 8 * 8;
  for (uint32_t y0 = 0; y0 < covered_height; y0 += 8) {
    const uint32_t column = p.flip_x ? source.width - 8 - y0 : y0;
    for (uint32_t x0 = 0; x0 < covered_width; x0 += 8) {
      uint64_t words[8];
      for (uint32_t k = 0; k < 8; ++k) {
        const uint32_t row = p.flip_y ? source.height - 1 - (x0 + k) : x0 + k;
        std::memcpy(&words[k], source.Row(row) + column, 8);
      }
      TransposeByteBlock(words);
      for (uint32_t j = 0; j < 8; ++j) {
        std::memcpy(out.Row(p.flip_x ? y0 + 7 - j : y0 + j) + x0, &words[j], 8);
      }
    }
  }
}

// A transpose reads the source down its columns; square tiles keep the rows
// a tile touches in the cache while it is filled. 8-bit pages (and the
// planes of a JPEG) are transposed a block at a time, the edges pixel by pixel.
void PlaceBytes(const PixelImage& source, const Placement& placement, PixelImage& out) {
  uint32_t covered_width = 0;
  uint32_t covered_height = 0;
  if (source.bpp == 8 && placement.transpose) {
    PlaceByteBlocks(source, placement, out, covered_width, covered_height);
  }
  for (uint32_t y0 = 0; y0 < out.height; y0 += kTile) {
    const uint32_t y1 = std::min(out.height, y0 + kTile);
    for (uint32_t x0 = 0; x0 < out.width; x0 += kTile) {
      const uint32_t count = std::min(out.width - x0, kTile);
      for (uint32_t y = y0; y < y1; ++y) {
        // Only what the blocks left: the right-hand columns, or whole bottom rows.
        const uint32_t from = y < covered_height ? std::max(x0, covered_width) : x0;
        if (from < x0 + count) {
          PlaceByteRun(source, WalkFor(source, placement, y), from, x0 + count - from, out.Row(y));
        }
      }
    }
  }
}

}  // namespace

Placement QuarterTurnPlacement(int turns_clockwise) {
  switch (((turns_clockwise % 4) + 4) % 4) {
    case 1: return Placement{true, false, true};
    case 2: return Placement{false, true, true};
    case 3: return Placement{true, true, false};
    default: return Placement{};
  }
}

Placement OrientationPlacement(uint16_t orientation) {
  switch (orientation) {
    case 2: return Placement{false, true, false};  // mirrored left to right
    case 3: return Placement{false, true, true};   // upside down
    case 4: return Placement{false, false, true};  // mirrored top to bottom
    case 5: return Placement{true, false, false};  // transposed
    case 6: return Placement{true, false, true};   // needs a quarter turn clockwise
    case 7: return Placement{true, true, true};    // transversed
    case 8: return Placement{true, true, false};   // needs a quarter turn anticlockwise
    default: return Placement{};
  }
}

Placement ComposePlacements(const Placement& first, const Placement& second) {
  // source = A_first * intermediate, intermediate = A_second * output.
  const Matrix a = ToMatrix(first);
  const Matrix b = ToMatrix(second);
  Matrix c{};
  for (int r = 0; r < 2; ++r) {
    for (int k = 0; k < 2; ++k) c.m[r][k] = a.m[r][0] * b.m[0][k] + a.m[r][1] * b.m[1][k];
  }
  return FromMatrix(c);
}

bool PlacePixels(const PixelImage& source, const Placement& placement, PixelImage& placed,
                 std::string& error) {
  PixelImage out;
  const uint32_t width = placement.transpose ? source.height : source.width;
  const uint32_t height = placement.transpose ? source.width : source.height;
  if (!AllocatePixels(out, width, height, source.bpp, error)) return false;
  if (source.bpp == 1) {
    PlaceBits(source, placement, out);
  } else {
    PlaceBytes(source, placement, out);
  }
  out.palette = source.palette;
  out.trans_index = source.trans_index;
  out.page_count = source.page_count;
  out.format = source.format;
  out.metadata = source.metadata;
  out.xdpi = placement.transpose ? source.ydpi : source.xdpi;
  out.ydpi = placement.transpose ? source.xdpi : source.ydpi;
  placed = std::move(out);
  return true;
}

bool ApplyOrientationTag(PixelImage& image, uint16_t orientation, std::string& error) {
  const Placement placement = OrientationPlacement(orientation);
  if (placement != Placement{} && !PlacePixels(image, placement, image, error)) return false;
  image.metadata.orientation = placement == Placement{} ? 1 : orientation;
  return true;
}

}  // namespace orvalo::imaging
