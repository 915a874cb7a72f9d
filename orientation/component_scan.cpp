// Labelling by runs, one row at a time: each row's ink runs are joined to the
// runs of the row above that touch them diagonally or directly, and only
// those two rows of runs are kept. Labels are union-find nodes that carry
// their component's box; a run touching nothing above opens a new label, so
// labels are numbered in the raster order of the components' first pixels,
// and a union keeps the smaller label as root, which keeps that order.
// Memory grows with the components, not with the runs (a noisy scan has
// many more runs than components).
#include "component_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace orvalo::orientation {

namespace {

struct Run {
  int32_t start, end;  // [start, end)
  int32_t label;
};

struct Label {
  int32_t parent;
  Component box;
};

int32_t find_root(std::vector<Label>& labels, int32_t i) {
  while (labels[i].parent != i) {
    labels[i].parent = labels[labels[i].parent].parent;
    i = labels[i].parent;
  }
  return i;
}

void merge_box(Component& into, const Component& from) {
  into.left = std::min(into.left, from.left);
  into.top = std::min(into.top, from.top);
  into.right = std::max(into.right, from.right);
  into.bottom = std::max(into.bottom, from.bottom);
  into.pixels += from.pixels;
}

int32_t unite(std::vector<Label>& labels, int32_t a, int32_t b) {
  a = find_root(labels, a);
  b = find_root(labels, b);
  if (a == b) return a;
  if (a < b) std::swap(a, b);
  labels[a].parent = b;
  merge_box(labels[b].box, labels[a].box);
  return b;
}

constexpr uint64_t kAllInk = 0x0101010101010101ull;

// Index of the first non-zero byte of a word known to hold one, as the
// bytes lie in memory.
int32_t first_set_byte(uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(word) / 8;
  else return std::countl_zero(word) / 8;
}

// First x >= `x` whose byte differs from `background` (0 or 1), or `width`.
// Eight pixels a step: most of a page is long runs of one colour.
int32_t skip_pixels(const uint8_t* row, int32_t x, int32_t width, uint8_t background) {
  const uint64_t pattern = background ? kAllInk : 0;
  while (x + 8 <= width) {
    uint64_t word;
    std::memcpy(&word, row + x, sizeof word);
    if (word != pattern) return x + first_set_byte(word ^ pattern);
    x += 8;
  }
  while (x < width && row[x] == background) ++x;
  return x;
}

void collect_runs(const uint8_t* row, int32_t width, std::vector<Run>& runs) {
  runs.clear();
  int32_t x = skip_pixels(row, 0, width, 0);
  while (x < width) {
    const int32_t end = skip_pixels(row, x, width, 1);
    runs.push_back({x, end, -1});
    x = skip_pixels(row, end, width, 0);
  }
}

// Labels the runs of row `y`, joining each to the touching runs of the row above.
void label_row(const std::vector<Run>& above, std::vector<Run>& current, int32_t y,
               std::vector<Label>& labels) {
  size_t a = 0;
  for (Run& c : current) {
    while (a < above.size() && above[a].end < c.start) ++a;
    for (size_t k = a; k < above.size() && above[k].start <= c.end; ++k)
      c.label = c.label < 0 ? find_root(labels, above[k].label) : unite(labels, c.label, above[k].label);
    const Component box{c.start, y, c.end - 1, y, c.end - c.start};
    if (c.label < 0) {
      c.label = static_cast<int32_t>(labels.size());
      labels.push_back({c.label, box});
    } else {
      merge_box(labels[c.label].box, box);
    }
  }
}

}  // namespace

std::vector<Component> scan_components(const InkImage& image) {
  std::vector<Label> labels;
  std::vector<Run> above;
  std::vector<Run> current;
  for (int32_t y = 0; y < image.height; ++y) {
    collect_runs(image.ink.data() + static_cast<size_t>(y) * image.width, image.width, current);
    label_row(above, current, y, labels);
    std::swap(above, current);
  }
  std::vector<Component> components;
  for (size_t i = 0; i < labels.size(); ++i)
    if (labels[i].parent == static_cast<int32_t>(i)) components.push_back(labels[i].box);
  return components;
}

}  // namespace orvalo::orientation
