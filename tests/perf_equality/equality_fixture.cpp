/*
 * Prepares the input on which the fast stages and their literal forms are compared. The stored
 * pages are read from disk once, turned, and kept as engine bitmaps for all later calls. Random
 * bitmaps come from the caller's generator, so a fixed seed and a fixed order of calls give the
 * same pixels again. Painted blocks come from running extraction, grouping and painting in that
 * order, each step using what the one before it filled in.
 */
#include "equality_fixture.h"

#include <algorithm>
#include <filesystem>

#include "components/extraction.h"
#include "layout/block_list.h"
#include "layout/page_blocks.h"
#include "page_fixture.h"

namespace orvalo::testing {

namespace {

// The segmentation's size threshold.
constexpr int32_t kMinComponentSize = 5;

}  // namespace

// The pages live in a function-local static, so the first call loads them and later calls return
// the same vector. References to its entries stay valid for the rest of the run.
const std::vector<RealPage>& RealPages() {
  static const std::vector<RealPage> pages = [] {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(TestDataPath("pages"))) {
      if (entry.path().extension() == ".tif") paths.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps the pages in the same order from run
    // to run.
    std::sort(paths.begin(), paths.end());
    std::vector<RealPage> loaded;
    for (const auto& path : paths) {
      const PageImage page = LoadTiffPage(path.string());
      for (int degrees : {0, 90}) {
        loaded.push_back(RealPage{path.stem().string() + " turned " + std::to_string(degrees),
                                  PageToMonoBitmap(TurnClockwise(page, degrees))});
      }
    }
    return loaded;
  }();
  return pages;
}

OwnedBitmap RandomBitmap(std::mt19937& random, int32_t width, int32_t height, int32_t stride,
                         int32_t polarity, double density, int32_t clump) {
  MonoBitmap bitmap{};
  CreateMonoBitmap(height, width, stride, polarity, &bitmap);
  OwnedBitmap owned(bitmap);
  std::bernoulli_distribution ink(density);
  std::uniform_int_distribution<int> byte(0, 255);
  const int32_t row_bytes = stride < 0 ? -stride : stride;
  for (int32_t y = 0; y < height; ++y) {
    // With a negative stride, row y lies before row0 in memory; the wide cast keeps the offset
    // from overflowing 32 bits.
    uint8_t* row = owned->row0 + static_cast<int64_t>(y) * stride;
    // The noise has to go in first: the pixel loop then overwrites only the first `width` bits,
    // and what is left over is the random padding.
    for (int32_t k = 0; k < row_bytes; ++k) row[k] = static_cast<uint8_t>(byte(random));
    bool is_ink = false;
    for (int32_t x = 0; x < width; ++x) {
      // One draw serves a whole clump: with a clump of 3, columns 0, 3 and 6 draw and the columns
      // between repeat the last draw. Every row starts afresh at column 0.
      if (x % clump == 0) is_ink = ink(random);
      const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
      // With polarity 0 ink is a set bit; with any other polarity ink is a clear bit.
      const bool bit = is_ink != (polarity != 0);
      row[x / 8] = static_cast<uint8_t>(bit ? row[x / 8] | mask : row[x / 8] & ~mask);
    }
  }
  return owned;
}

// Any stage that fails leaves the vector empty, so a caller that needs blocks has to check for
// that, or its loop over them tests nothing.
std::vector<OwnedBitmap> PaintedBlocks(const MonoBitmap& page) {
  ExtractedPage extracted;
  RegionList regions{};
  std::vector<OwnedBitmap> blocks;
  if (ExtractComponents(&page, &extracted.lines, kMinComponentSize, &extracted.components,
                        &extracted.scan) != 0 ||
      GroupRegions(&extracted.lines, &page, nullptr, &regions) != 0) {
    return blocks;
  }
  std::vector<MonoBitmap> bitmaps(static_cast<size_t>(regions.count));
  if (PaintBlockBitmaps(extracted.Runs(), extracted.components, extracted.lines, regions,
                        bitmaps.data()) == 0) {
    // Each bitmap passes to an owner only once painting has succeeded.
    for (const MonoBitmap& bitmap : bitmaps) blocks.emplace_back(bitmap);
  }
  FreeRegionList(&regions);
  return blocks;
}

}  // namespace orvalo::testing
