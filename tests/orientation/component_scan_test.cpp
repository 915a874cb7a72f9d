// The run labeller against a plain 8-connected flood fill: the same
// components, boxes and pixel counts, in the raster order of their first
// pixels, on random pages of every width around the eight-pixel steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "component_scan.h"

namespace {

using orvalo::orientation::Component;
using orvalo::orientation::InkImage;

// The outer loop takes the pixels in index order and starts a component at the first ink pixel not
// yet seen. That fixes the order of the result and lets the test below compare entry i with entry
// i.
std::vector<Component> FloodFill(const InkImage& image) {
  std::vector<uint8_t> seen(image.ink.size(), 0);
  std::vector<Component> components;
  std::vector<int32_t> stack;
  for (int32_t start = 0; start < static_cast<int32_t>(image.ink.size()); ++start) {
    if (!image.ink[start] || seen[start]) continue;
    // The box starts inside out, so that the first pixel sets all four sides: a pixel at (3, 2)
    // turns it into left 3, top 2, right 3, bottom 2. Right and bottom are therefore inclusive.
    Component c{image.width, image.height, -1, -1, 0};
    seen[start] = 1;
    stack.push_back(start);
    while (!stack.empty()) {
      const int32_t p = stack.back();
      stack.pop_back();
      const int32_t x = p % image.width, y = p / image.width;
      c = {std::min(c.left, x), std::min(c.top, y), std::max(c.right, x), std::max(c.bottom, y), c.pixels + 1};
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t nx = x + dx, ny = y + dy;
          // This has to come before q is worked out: at the right edge nx equals the width, and
          // the index would land on the first pixel of the next row.
          if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
          const int32_t q = ny * image.width + nx;
          // A pixel is marked when it is pushed, not when it is popped. Otherwise several ink
          // neighbours could push it again and it would be counted more than once.
          if (image.ink[q] && !seen[q]) {
            seen[q] = 1;
            stack.push_back(q);
          }
        }
    }
    components.push_back(c);
  }
  return components;
}

TEST(ComponentScan, FindsWhatAFloodFillFinds) {
  std::mt19937 random(14);
  int32_t checked = 0;
  for (int32_t width : {1, 7, 8, 9, 15, 16, 17, 31, 64, 69}) {
    for (int32_t density : {5, 30, 50, 65, 95}) {
      InkImage image;
      image.width = width;
      image.height = 1 + static_cast<int32_t>(random() % 40);
      image.ink.resize(static_cast<size_t>(image.width) * image.height);
      for (uint8_t& pixel : image.ink) pixel = static_cast<int32_t>(random() % 100) < density;
      const std::vector<Component> expected = FloodFill(image);
      const std::vector<Component> found = orvalo::orientation::scan_components(image);
      SCOPED_TRACE("width " + std::to_string(width) + ", " + std::to_string(density) + " % ink");
      // Stops the test on a mismatch, because the loop below indexes both lists up to the size of
      // one.
      ASSERT_EQ(found.size(), expected.size());
      for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].left, expected[i].left) << i;
        EXPECT_EQ(found[i].top, expected[i].top) << i;
        EXPECT_EQ(found[i].right, expected[i].right) << i;
        EXPECT_EQ(found[i].bottom, expected[i].bottom) << i;
        EXPECT_EQ(found[i].pixels, expected[i].pixels) << i;
      }
      checked += static_cast<int32_t>(found.size());
    }
  }
  // Keeps the test from passing on pages that hold next to nothing: the 50 pages together must
  // give more than 300 components.
  EXPECT_GT(checked, 300);
}

}  // namespace
