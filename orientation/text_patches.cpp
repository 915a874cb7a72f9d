// The text scale s is the median size of mid-sized components: robust to
// pictures, rules and speckle that are few against the characters. Windows
// are measured in s, so a patch looks alike at 100 and at 300 dpi; the near
// window (half-side 0.75 s) shows one character's shape, the wide one
// (half-side 2 s) its neighbours and the line it sits on. Sampling points are
// whole pixels from integer arithmetic, so the training script reproduces
// them exactly.
#include "text_patches.h"

#include <algorithm>

namespace orvalo::orientation {

namespace {

constexpr int32_t kScaleMinPixels = 6;
constexpr int32_t kScaleMinSide = 4;
constexpr int32_t kScaleMaxSideDivisor = 15;  // of the page's longer side
constexpr int32_t kScaleMinCount = 10;
constexpr int32_t kScaleFallback = 10;

// Character size band, in tenths of s.
constexpr int32_t kTextMinTenths = 4;
constexpr int32_t kTextMaxTenths = 35;
constexpr int32_t kTextMinThinSide = 2;
constexpr int32_t kTextMinFillPercent = 8;  // of the box
constexpr int32_t kTextMaxElongation = 12;

constexpr int32_t kSamples = 48;       // sample points a side
constexpr int32_t kCellSamples = 3;    // sample points a cell side
constexpr int32_t kNearQuarters = 3;   // near half-side: 3/4 s
constexpr int32_t kWideHalves = 4;     // wide half-side: 4/2 s

// Sample coordinates across [centre - half, centre + half): the middles of 48
// equal steps, rounded down.
void sample_positions(int32_t centre, int32_t half, int32_t* positions) {
  for (int32_t i = 0; i < kSamples; ++i)
    positions[i] = centre - half + ((2 * i + 1) * half) / kSamples;
}

void sample_window(const InkImage& image, int32_t cx, int32_t cy, int32_t half, uint8_t* cells) {
  int32_t xs[kSamples];
  int32_t ys[kSamples];
  sample_positions(cx, half, xs);
  sample_positions(cy, half, ys);
  std::fill(cells, cells + kPatchCells * kPatchCells, uint8_t{0});
  for (int32_t i = 0; i < kSamples; ++i) {
    if (ys[i] < 0 || ys[i] >= image.height) continue;
    const uint8_t* row = image.ink.data() + static_cast<size_t>(ys[i]) * image.width;
    uint8_t* cell_row = cells + (i / kCellSamples) * kPatchCells;
    for (int32_t j = 0; j < kSamples; ++j) {
      if (xs[j] >= 0 && xs[j] < image.width) cell_row[j / kCellSamples] += row[xs[j]];
    }
  }
}

}  // namespace

int32_t text_scale(const std::vector<Component>& components, int32_t width, int32_t height) {
  const int32_t longer = std::max(width, height);
  std::vector<int32_t> sides;
  for (const Component& c : components) {
    const int32_t side = std::max(c.width(), c.height());
    if (c.pixels >= kScaleMinPixels && side >= kScaleMinSide &&
        side * kScaleMaxSideDivisor <= longer)
      sides.push_back(side);
  }
  if (static_cast<int32_t>(sides.size()) < kScaleMinCount) return kScaleFallback;
  auto middle = sides.begin() + sides.size() / 2;
  std::nth_element(sides.begin(), middle, sides.end());
  return *middle;
}

std::vector<Component> text_components(const std::vector<Component>& components, int32_t scale) {
  std::vector<Component> text;
  for (const Component& c : components) {
    const int32_t longer = std::max(c.width(), c.height());
    const int32_t shorter = std::min(c.width(), c.height());
    const int64_t box = static_cast<int64_t>(c.width()) * c.height();
    if (longer * 10 >= kTextMinTenths * scale && longer * 10 <= kTextMaxTenths * scale &&
        shorter >= kTextMinThinSide && static_cast<int64_t>(c.pixels) * 100 >= kTextMinFillPercent * box &&
        longer <= kTextMaxElongation * shorter)
      text.push_back(c);
  }
  if (static_cast<int32_t>(text.size()) <= kMaxPatches) return text;
  std::vector<Component> spaced(kMaxPatches);
  const int64_t count = static_cast<int64_t>(text.size());
  for (int32_t i = 0; i < kMaxPatches; ++i) spaced[i] = text[static_cast<size_t>(i * count / kMaxPatches)];
  return spaced;
}

void sample_patch(const InkImage& image, const Component& component, int32_t scale,
                  uint8_t* cells) {
  const int32_t cx = (component.left + component.right) / 2;
  const int32_t cy = (component.top + component.bottom) / 2;
  const int32_t near_half = std::max(1, (kNearQuarters * scale + 2) / 4);
  const int32_t wide_half = (kWideHalves * scale) / 2;
  sample_window(image, cx, cy, near_half, cells);
  sample_window(image, cx, cy, wide_half, cells + kPatchCells * kPatchCells);
}

}  // namespace orvalo::orientation
