/*
 * Moves test pages between files, packed DIB blocks and the PageImage layout. The loaders bring
 * TIFF or PBM data into that layout, TurnClockwise remaps it pixel by pixel, and PageToDib and
 * DibToPage translate bit sense and row order to and from a global memory block. A failed load
 * gives an empty page, so callers test the width before touching pixels. PbmBytes and Sha256Hex
 * share no state with the rest: one serialises a page, the other digests a byte string.
 */
#include "page_fixture.h"

#include <tiffio.h>

#include <array>
#include <cctype>
#include <cstring>
#include <fstream>

#include "base/allocation.h"
#include "core/exchange_format.h"

namespace orvalo::testing {

namespace {
// Larger than any real page; keeps a damaged fixture from asking for gigabytes.
constexpr int64_t kLargestSide = 65536;
}  // namespace

std::string TestDataPath(const std::string& relative) {
  return std::string(ORVALO_TEST_DATA_DIR) + "/" + relative;
}

PageImage LoadTiffPage(const std::string& path) {
  PageImage page;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return page;
  uint32_t width = 0, height = 0;
  // Holds when the file has no photometric tag, since TIFFGetField then leaves its target alone;
  // the samples are copied without inversion.
  uint16_t photometric = PHOTOMETRIC_MINISWHITE;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  page.width = static_cast<int32_t>(width);
  page.height = static_cast<int32_t>(height);
  page.bits.assign(static_cast<size_t>(page.RowBytes()) * height, 0);
  std::vector<uint8_t> line(static_cast<size_t>(TIFFScanlineSize(tiff)));
  for (uint32_t y = 0; y < height; ++y) {
    if (TIFFReadScanline(tiff, line.data(), y, 0) < 0) {
      TIFFClose(tiff);
      return PageImage{};
    }
    uint8_t* row = &page.bits[static_cast<size_t>(y) * page.RowBytes()];
    for (int32_t k = 0; k < page.RowBytes(); ++k) {
      // Min-is-black files store black as 0, the opposite of PageImage, so 0xF0 becomes 0x0F.
      row[k] = photometric == PHOTOMETRIC_MINISBLACK ? static_cast<uint8_t>(~line[k]) : line[k];
    }
    // Inversion turns zero padding into ones, so the unused low bits are cleared. At width 10 a
    // row has 2 bytes and the mask is 0xC0, keeping the 2 pixels in the last one.
    if (page.width % 8 != 0) row[page.RowBytes() - 1] &= static_cast<uint8_t>(0xFF << (8 - page.width % 8));
  }
  TIFFClose(tiff);
  return page;
}

// Walks the target pixels and looks up the source of each, so none is missed. An angle other than
// 90, 180 or 270 gives an unturned copy.
PageImage TurnClockwise(const PageImage& page, int degrees) {
  const bool quarter = degrees == 90 || degrees == 270;
  PageImage turned;
  turned.width = quarter ? page.height : page.width;
  turned.height = quarter ? page.width : page.height;
  turned.bits.assign(static_cast<size_t>(turned.RowBytes()) * turned.height, 0);
  for (int32_t y = 0; y < turned.height; ++y) {
    for (int32_t x = 0; x < turned.width; ++x) {
      int32_t sx = x, sy = y;
      // For a page 3 wide and 2 high, target (0, 0) reads source (0, 1) and target (1, 0) reads
      // (0, 0): the left column, read upwards, becomes the top row.
      if (degrees == 90) {
        sx = y;
        sy = page.height - 1 - x;
      } else if (degrees == 180) {
        sx = page.width - 1 - x;
        sy = page.height - 1 - y;
      } else if (degrees == 270) {
        sx = page.width - 1 - y;
        sy = x;
      }
      if (page.Black(sx, sy)) {
        // The buffer starts as zeros, so only black pixels are written and padding stays 0. x = 10
        // sets bit 0x20 of byte 1.
        turned.bits[static_cast<size_t>(y) * turned.RowBytes() + x / 8] |=
            static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return turned;
}

// The caller owns the returned block and releases it with GlobalFree.
HGLOBAL PageToDib(const PageImage& page) {
  const int64_t stride = WordAlignedStride(page.width);
  const int64_t size = DIB_PIXELS_OFFSET + stride * page.height;
  HGLOBAL block = GlobalAlloc(DIB_BLOCK_FLAGS, static_cast<SIZE_T>(size));
  uint8_t* bytes = static_cast<uint8_t*>(GlobalLock(block));
  // Stores the low byte first whatever the host's byte order, as DIB header fields require.
  const auto put32 = [&](int offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(page.width));
  // A positive height declares bottom-up rows, which the copy loop below has to match.
  put32(8, static_cast<uint32_t>(page.height));
  bytes[12] = 1;
  bytes[14] = 1;
  put32(20, static_cast<uint32_t>(stride * page.height));
  put32(32, 2);
  put32(36, 2);
  std::memset(bytes + 44, 0xFF, 3);  // entry 0 black, entry 1 white
  for (int32_t y = 0; y < page.height; ++y) {
    const uint8_t* from = &page.bits[static_cast<size_t>(page.height - 1 - y) * page.RowBytes()];
    uint8_t* to = bytes + DIB_PIXELS_OFFSET + stride * y;
    // Black is 1 in the page but 0 under this palette, so every byte is inverted; the mask below
    // then zeroes the padding that inversion set.
    for (int32_t k = 0; k < page.RowBytes(); ++k) to[k] = static_cast<uint8_t>(~from[k]);
    if (page.width % 8 != 0) to[page.RowBytes() - 1] &= static_cast<uint8_t>(0xFF << (8 - page.width % 8));
  }
  GlobalUnlock(block);
  return block;
}

PageImage DibToPage(HGLOBAL block) {
  PageImage page;
  const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  if (bytes == nullptr) return page;
  int32_t width = 0, height = 0;
  std::memcpy(&width, bytes + 4, 4);
  std::memcpy(&height, bytes + 8, 4);
  page.width = width < 0 ? -width : width;
  page.height = height < 0 ? -height : height;
  // Entry 0 decides the bit sense: if it is black the bits are inverted, otherwise set bits are
  // taken as black already.
  const bool zero_is_black = bytes[40] == 0 && bytes[41] == 0 && bytes[42] == 0;
  const int64_t stride = WordAlignedStride(page.width);
  page.bits.assign(static_cast<size_t>(page.RowBytes()) * page.height, 0);
  for (int32_t y = 0; y < page.height; ++y) {
    // A negative height marks top-down rows. With height 3, page row 0 comes from stored row 2;
    // with height -3, from stored row 0.
    const int32_t source_row = height > 0 ? page.height - 1 - y : y;
    const uint8_t* from = bytes + DIB_PIXELS_OFFSET + stride * source_row;
    uint8_t* to = &page.bits[static_cast<size_t>(y) * page.RowBytes()];
    for (int32_t k = 0; k < page.RowBytes(); ++k) {
      to[k] = zero_is_black ? static_cast<uint8_t>(~from[k]) : from[k];
    }
    if (page.width % 8 != 0) to[page.RowBytes() - 1] &= static_cast<uint8_t>(0xFF << (8 - page.width % 8));
  }
  GlobalUnlock(block);
  return page;
}

OwnedBitmap PageToMonoBitmap(const PageImage& page) {
  HGLOBAL block = PageToDib(page);
  MonoBitmap* converted = DibToMonoBitmap(block);
  // Freed before the null check so that both exits release the block.
  GlobalFree(block);
  if (converted == nullptr) return OwnedBitmap();
  OwnedBitmap owned(*converted);
  // Has to follow the OwnedBitmap construction, which reads through this pointer.
  ReleaseMemory(converted);
  return owned;
}

namespace {

// The next header number of a PBM file, passing over white space and
// comment lines; -1 when there is none.
int64_t ReadPbmNumber(std::istream& file) {
  int c = file.get();
  while (c != EOF && (std::isspace(c) || c == '#')) {
    if (c == '#') {
      while (c != EOF && c != '\n') c = file.get();
    }
    c = file.get();
  }
  int64_t value = 0;
  bool digits = false;
  // The limit ends the loop once the value passes kLargestSide, as 70000 does. The value cannot
  // exceed 655369, so a long run of digits does not overflow, and LoadPbmPage rejects the result.
  while (c != EOF && std::isdigit(c) && value <= kLargestSide) {
    value = value * 10 + (c - '0');
    digits = true;
    c = file.get();
  }
  return digits ? value : -1;  // the byte after the number is consumed
}

}  // namespace

PageImage LoadPbmPage(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char magic[2] = {};
  if (!file.read(magic, 2) || magic[0] != 'P' || magic[1] != '4') return PageImage{};
  const int64_t width = ReadPbmNumber(file);
  // Also consumes the single white-space byte that ends the header, leaving the stream at the
  // first pixel byte.
  const int64_t height = ReadPbmNumber(file);
  // The -1 for a missing number fails here too. The upper limit caps the pixel buffer at 8192 *
  // 65536 bytes, or 512 MiB.
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
    return PageImage{};
  }
  PageImage page;
  page.width = static_cast<int32_t>(width);
  page.height = static_cast<int32_t>(height);
  page.bits.resize(static_cast<size_t>(page.RowBytes()) * page.height);
  if (!file.read(reinterpret_cast<char*>(page.bits.data()), static_cast<std::streamsize>(page.bits.size()))) {
    return PageImage{};
  }
  return page;
}

std::string PbmBytes(const PageImage& page) {
  std::string bytes = "P4\n" + std::to_string(page.width) + " " + std::to_string(page.height) + "\n";
  bytes.append(page.bits.begin(), page.bits.end());
  return bytes;
}

namespace {

constexpr std::array<uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
    0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
    0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
    0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
    0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
    0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
    0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2};

// n must be 1 to 31, because shifting a 32-bit value by 32 is undefined; the calls here pass 2 to
// 25.
uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

std::string Sha256Hex(const std::string& bytes) {
  std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::string message = bytes;
  const uint64_t bit_length = static_cast<uint64_t>(bytes.size()) * 8;
  // Padding is one 0x80 byte, zeros up to 56 modulo 64, then the 8-byte length. A 3-byte input
  // fills one 64-byte chunk; a 56-byte input has no room left for the length and grows to 128
  // bytes.
  message.push_back(static_cast<char>(0x80));
  while (message.size() % 64 != 56) message.push_back('\0');
  for (int i = 7; i >= 0; --i) message.push_back(static_cast<char>(bit_length >> (8 * i)));
  for (size_t chunk = 0; chunk < message.size(); chunk += 64) {
    std::array<uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i) {
      for (int b = 0; b < 4; ++b) {
        // The cast stops a signed char of 0x80 or above from being sign-extended and setting the
        // upper bits of the word.
        w[i] = (w[i] << 8) | static_cast<uint8_t>(message[chunk + 4 * i + b]);
      }
    }
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::array<uint32_t, 8> v = h;
    for (int i = 0; i < 64; ++i) {
      const uint32_t s1 = Rotr(v[4], 6) ^ Rotr(v[4], 11) ^ Rotr(v[4], 25);
      const uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
      const uint32_t t1 = v[7] + s1 + ch + kRoundConstants[i] + w[i];
      const uint32_t s0 = Rotr(v[0], 2) ^ Rotr(v[0], 13) ^ Rotr(v[0], 22);
      const uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
      const uint32_t t2 = s0 + maj;
      // The braces build a complete new array before the assignment, so every element is computed
      // from the old v.
      v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (int i = 0; i < 8; ++i) h[i] += v[i];
  }
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (uint32_t word : h) {
    // Takes the highest four bits first and keeps leading zeros, so the result has 64 digits.
    for (int i = 28; i >= 0; i -= 4) hex.push_back(kHex[(word >> i) & 0xF]);
  }
  return hex;
}

}  // namespace orvalo::testing
