// Hand-built inputs of the grouping stages: text lines of clusters and region
// lists, owned by the test, so that each stage is tested on its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "components/extraction.h"
#include "layout/regions.h"

namespace orvalo::testing {

struct Box {
  int32_t left;
  int32_t right;  // exclusive
  int32_t top;
  int32_t bottom;  // inclusive
};

inline void PrintTo(const Box& box, std::ostream* os) {
  *os << "{" << box.left << ", " << box.right << ", " << box.top << ", " << box.bottom << "}";
}

inline Region MakeRegion(const Box& box, int32_t stroke = 0) {
  return Region{box.left, box.right, box.top, box.bottom, stroke, 0};
}

inline Box BoxOf(const Region& region) {
  return Box{region.left, region.right, region.top, region.bottom};
}

inline bool operator==(const Box& a, const Box& b) {
  return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

// Text lines made of cluster boxes in left-to-right order; each cluster's
// size class follows from its height as the extraction gives it.
class HandLines {
 public:
  explicit HandLines(const std::vector<std::vector<Box>>& lines) : clusters_(lines.size()) {
    for (size_t l = 0; l < lines.size(); ++l) {
      for (const Box& box : lines[l]) {
        const int32_t size_class = box.bottom - box.top <= 300 ? 1 : 2;
        clusters_[l].push_back(
            LineCluster{1, box.left, box.right, box.top, box.bottom, size_class, nullptr});
      }
    }
    for (auto& clusters : clusters_) {
      TextLine line{2147483647,
                    0,
                    2147483647,
                    0,
                    static_cast<int32_t>(clusters.size()),
                    clusters.empty() ? nullptr : clusters.data()};
      for (const LineCluster& c : clusters) {
        line.left = std::min(line.left, c.left);
        line.right = std::max(line.right, c.right);
        line.top = std::min(line.top, c.top);
        line.bottom = std::max(line.bottom, c.bottom);
      }
      lines_.push_back(line);
    }
    list_ = LineList{static_cast<int32_t>(lines_.size()), lines_.empty() ? nullptr : lines_.data()};
  }
  HandLines(const HandLines&) = delete;
  HandLines& operator=(const HandLines&) = delete;

  LineList* get() { return &list_; }
  LineCluster& cluster(size_t line, size_t index) { return clusters_[line][index]; }

  // Links every cluster of line l to regions[l]: one region per line.
  void LinkLinesTo(std::vector<Region>& regions) {
    for (size_t l = 0; l < clusters_.size(); ++l) {
      for (LineCluster& c : clusters_[l]) c.link = &regions[l];
    }
  }

 private:
  std::vector<std::vector<LineCluster>> clusters_;
  std::vector<TextLine> lines_;
  LineList list_{};
};

inline RegionList ListOf(std::vector<Region>& regions) {
  return RegionList{static_cast<int32_t>(regions.size()), regions.data()};
}

inline std::vector<Box> BoxesOf(const RegionList& list) {
  std::vector<Box> boxes;
  for (int32_t k = 0; k < list.count; ++k) boxes.push_back(BoxOf(list.items[k]));
  return boxes;
}

}  // namespace orvalo::testing
