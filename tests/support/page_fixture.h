// Real pages for tests: read from the test data, turned by quarter turns, and
// handed to the engine the way a caller does (a bottom-up packed bitmap whose
// palette entry 0 is black).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "core/win32_api.h"

namespace orvalo::testing {

// A page as displayed: rows top to bottom, bit 1 black, most significant bit
// leftmost, rows of (width + 7) / 8 bytes with padding bits 0 (the binary PBM
// layout).
struct PageImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bits;

  int32_t RowBytes() const { return (width + 7) / 8; }
  bool Black(int32_t x, int32_t y) const {
    return (bits[static_cast<size_t>(y) * RowBytes() + x / 8] >> (7 - x % 8)) & 1;
  }
};

std::string TestDataPath(const std::string& relative);

// Read a 1-bit TIFF page or a binary PBM page; an empty page (width 0) when
// the file cannot be read.
PageImage LoadTiffPage(const std::string& path);
PageImage LoadPbmPage(const std::string& path);
// Turned clockwise by 0, 90, 180 or 270 degrees.
PageImage TurnClockwise(const PageImage& page, int degrees);

// A new block holding the page bottom row first, palette entry 0 black.
HGLOBAL PageToDib(const PageImage& page);
// The page a packed 1-bit bitmap shows (its first row is the bottom row).
PageImage DibToPage(HGLOBAL block);
// The engine's input bitmap for the page, as Orvalo_Run would convert it.
OwnedBitmap PageToMonoBitmap(const PageImage& page);

std::string PbmBytes(const PageImage& page);
std::string Sha256Hex(const std::string& bytes);

}  // namespace orvalo::testing
