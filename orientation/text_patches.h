// Text patches: the page's text size, the components that look like
// characters, and around each a pair of small square images of its
// surroundings for the patch network.
#pragma once

#include <cstdint>
#include <vector>

#include "component_scan.h"
#include "page_reduction.h"

namespace orvalo::orientation {

inline constexpr int32_t kPatchCells = 16;            // a window's cells a side
inline constexpr int32_t kPatchWindows = 2;           // near and wide window
inline constexpr int32_t kPatchInputs = kPatchWindows * kPatchCells * kPatchCells;
inline constexpr int32_t kMaxPatches = 200;

// A patch's cells: for each window, 16 rows of 16 cells, each the count of
// ink among its 3 x 3 sample points (0 to 9).
using PatchCells = uint8_t[kPatchInputs];

// Median of the larger box side over components of plausible text size.
int32_t text_scale(const std::vector<Component>& components, int32_t width, int32_t height);

// Up to kMaxPatches character-like components, evenly spaced in label order.
std::vector<Component> text_components(const std::vector<Component>& components, int32_t scale);

// Samples the two windows around the component's box centre.
void sample_patch(const InkImage& image, const Component& component, int32_t scale,
                  uint8_t* cells);

}  // namespace orvalo::orientation
