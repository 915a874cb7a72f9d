// What the component tests share: the three outputs of an extraction owned
// for the length of a test, bitmaps drawn from rectangles, and the lookup of
// the component under a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "components/extraction.h"
#include "components/run_table.h"

namespace orvalo::testing {

struct Extraction : ExtractedPage {
  int32_t status = -1;
};

inline void Extract(const MonoBitmap& page, int32_t min_size, Extraction* out) {
  out->status = ExtractComponents(&page, &out->lines, min_size, &out->components, &out->scan);
}

// The scan record ExtractComponents starts the scanning stage with.
inline PageScan ScanOf(const MonoBitmap& page) {
  return PageScan{page.height, page.width, page.stride, EXTRACT_OPTIONS,
                  page.polarity, page.row0, 0, nullptr};
}

// Ink rectangle: columns left <= x < right, rows top <= y <= bottom.
struct InkBox {
  int32_t left;
  int32_t right;
  int32_t top;
  int32_t bottom;
};

// A drawing of the given size with every box inked.
inline std::vector<std::string> DrawBoxes(int32_t width, int32_t height,
                                          const std::vector<InkBox>& boxes) {
  std::vector<std::string> rows(height, std::string(width, '.'));
  for (const InkBox& box : boxes) {
    for (int32_t y = box.top; y <= box.bottom; ++y) {
      for (int32_t x = box.left; x < box.right; ++x) rows[y][x] = '#';
    }
  }
  return rows;
}

// The component whose run covers pixel (x, y), or -1 for background.
inline int32_t ComponentAt(const RunTable& runs, int32_t x, int32_t y) {
  const RowRuns& row = runs.rows[y];
  for (int32_t r = 0; r < row.run_count; ++r) {
    if (row.runs[r].start <= x && x < row.runs[r].end) return row.runs[r].component;
  }
  return -1;
}

}  // namespace orvalo::testing
