// What the equality tests share: the real test pages, upright and turned a
// quarter, as engine bitmaps; random bitmaps; and the painted block bitmaps
// of a page, which are what the block measurement sees in the engine.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bitmap_fixture.h"

namespace orvalo::testing {

struct RealPage {
  std::string name;  // "<file> turned <degrees>"
  OwnedBitmap bitmap;
};

// Every page of the test data, turned by 0 and by 90 degrees clockwise.
const std::vector<RealPage>& RealPages();

// A bitmap of the given size whose pixels are ink with probability
// `density`, in clumps of `clump` pixels along a row (1: independent pixels);
// its padding bits are random too, so readers must ignore them.
OwnedBitmap RandomBitmap(std::mt19937& random, int32_t width, int32_t height, int32_t stride,
                         int32_t polarity, double density, int32_t clump);

// The block bitmaps the segmentation paints for the page's final regions.
std::vector<OwnedBitmap> PaintedBlocks(const MonoBitmap& page);

}  // namespace orvalo::testing
