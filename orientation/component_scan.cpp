// Labelling by runs: each row's ink runs are joined to the runs of the row
// above that touch them diagonally or directly, with union-find. Runs are
// numbered in raster order and a union keeps the smaller number as root, so a
// component's root is its first run and the roots' order is the raster order
// of the components' first pixels.
#include "component_scan.h"

#include <algorithm>
#include <utility>

namespace orvalo::orientation {

namespace {

struct Run {
  int32_t start, end;  // [start, end)
  int32_t row;
};

int32_t find_root(std::vector<int32_t>& parent, int32_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

void unite(std::vector<int32_t>& parent, int32_t a, int32_t b) {
  a = find_root(parent, a);
  b = find_root(parent, b);
  if (a == b) return;
  if (a < b) std::swap(a, b);
  parent[a] = b;
}

// Appends the ink runs of one row.
void collect_runs(const uint8_t* row, int32_t width, int32_t y, std::vector<Run>& runs) {
  int32_t x = 0;
  while (x < width) {
    while (x < width && !row[x]) ++x;
    if (x == width) break;
    const int32_t start = x;
    while (x < width && row[x]) ++x;
    runs.push_back({start, x, y});
  }
}

// Joins the runs [current, current_end) to the touching runs of the row above.
void join_to_row_above(const std::vector<Run>& runs, int32_t above, int32_t above_end,
                       int32_t current, int32_t current_end, std::vector<int32_t>& parent) {
  int32_t a = above;
  for (int32_t c = current; c < current_end; ++c) {
    while (a < above_end && runs[a].end < runs[c].start) ++a;
    for (int32_t k = a; k < above_end && runs[k].start <= runs[c].end; ++k) unite(parent, k, c);
  }
}

}  // namespace

std::vector<Component> scan_components(const InkImage& image) {
  std::vector<Run> runs;
  std::vector<int32_t> row_first(static_cast<size_t>(image.height) + 1, 0);
  for (int32_t y = 0; y < image.height; ++y) {
    row_first[y] = static_cast<int32_t>(runs.size());
    collect_runs(image.ink.data() + static_cast<size_t>(y) * image.width, image.width, y, runs);
  }
  row_first[image.height] = static_cast<int32_t>(runs.size());

  std::vector<int32_t> parent(runs.size());
  for (size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int32_t>(i);
  for (int32_t y = 1; y < image.height; ++y)
    join_to_row_above(runs, row_first[y - 1], row_first[y], row_first[y], row_first[y + 1], parent);

  std::vector<int32_t> slot(runs.size(), -1);
  std::vector<Component> components;
  for (size_t i = 0; i < runs.size(); ++i) {
    const int32_t root = find_root(parent, static_cast<int32_t>(i));
    const Run& run = runs[i];
    if (slot[root] < 0) {
      slot[root] = static_cast<int32_t>(components.size());
      components.push_back({run.start, run.row, run.end - 1, run.row, 0});
    }
    Component& c = components[slot[root]];
    c.left = std::min(c.left, run.start);
    c.right = std::max(c.right, run.end - 1);
    c.bottom = run.row;
    c.pixels += run.end - run.start;
  }
  return components;
}

}  // namespace orvalo::orientation
