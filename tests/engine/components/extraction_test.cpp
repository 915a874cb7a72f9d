// The whole extraction: its statuses and what each leaves in the three
// outputs, the size threshold and the size classes, and on a real page the
// cross-references run -> component -> line and cluster.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "extraction_fixture.h"
#include "page_fixture.h"

namespace orvalo::testing {
namespace {

// A component joins a line only when its width or its height in rows is greater than this.
constexpr int32_t kMinSize = 5;

void ExpectNoLines(const Extraction& extraction) {
  EXPECT_EQ(extraction.lines.count, 0);
  EXPECT_EQ(extraction.lines.items, nullptr);
}

// The box runs from column 5 up to but not including 25, and from row 4 through 33. Lines,
// clusters and serials all count from 0, and with a single component the line, the cluster and the
// letter share one box.
TEST(ExtractComponents, OneLetterIsOneLineOfOneCluster) {
  const OwnedBitmap page = DrawBitmap(DrawBoxes(40, 40, {{5, 25, 4, 33}}));
  Extraction extraction;
  Extract(*page.get(), kMinSize, &extraction);
  ASSERT_EQ(extraction.status, 0);
  ASSERT_EQ(extraction.components.count, 1);
  const InkComponent& letter = extraction.components.items[0];
  EXPECT_EQ(letter.cluster, 0);
  EXPECT_EQ(letter.line, 0);
  EXPECT_EQ(letter.cluster_serial, 0);
  ASSERT_EQ(extraction.lines.count, 1);
  const TextLine& line = extraction.lines.items[0];
  EXPECT_EQ((std::vector<int32_t>{line.left, line.right, line.top, line.bottom}),
            (std::vector<int32_t>{5, 25, 4, 33}));
  ASSERT_EQ(line.cluster_count, 1);
  const LineCluster& cluster = line.clusters[0];
  EXPECT_EQ(cluster.component_count, 1);
  EXPECT_EQ((std::vector<int32_t>{cluster.left, cluster.right, cluster.top, cluster.bottom}),
            (std::vector<int32_t>{5, 25, 4, 33}));
  EXPECT_EQ(cluster.size_class, 1);
  EXPECT_EQ(cluster.link, nullptr);
  EXPECT_EQ(extraction.scan.options, 0x1010);
  EXPECT_EQ(extraction.scan.run_rows, 40);
}

// 301 rows give bottom - top = 300, still class 1; 302 rows give 301, class 2.
TEST(ExtractComponents, SizeClassMeasuresBottomMinusTop) {
  for (const auto& [rows, size_class] : {std::pair{301, 1}, std::pair{302, 2}}) {
    SCOPED_TRACE(rows);
    const OwnedBitmap page = DrawBitmap(DrawBoxes(20, 310, {{2, 12, 3, 3 + rows - 1}}));
    Extraction extraction;
    Extract(*page.get(), kMinSize, &extraction);
    ASSERT_EQ(extraction.status, 0);
    ASSERT_EQ(extraction.lines.count, 1);
    ASSERT_EQ(extraction.lines.items[0].cluster_count, 1);
    EXPECT_EQ(extraction.lines.items[0].clusters[0].size_class, size_class);
  }
}

// The line itself is kept, with a box around both blobs, but it has no clusters, and its
// components do not point back to it.
TEST(ExtractComponents, LineWithoutClustersKeepsItsComponentsOutOfLines) {
  // Two 6-row blobs 100 pixels apart: more than 12.5 * 5.
  const OwnedBitmap page = DrawBitmap(DrawBoxes(120, 6, {{0, 6, 0, 5}, {106, 112, 0, 5}}));
  Extraction extraction;
  Extract(*page.get(), kMinSize, &extraction);
  ASSERT_EQ(extraction.status, 0);
  ASSERT_EQ(extraction.lines.count, 1);
  EXPECT_EQ(extraction.lines.items[0].cluster_count, 0);
  EXPECT_EQ(extraction.lines.items[0].clusters, nullptr);
  EXPECT_EQ(extraction.lines.items[0].right, 112);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(extraction.components.items[i].line, -1);
    EXPECT_EQ(extraction.components.items[i].cluster, -1);
    // The serial is 0 here, not -1, and the very first cluster of a page also has serial 0. Only
    // line or cluster tells the two apart.
    EXPECT_EQ(extraction.components.items[i].cluster_serial, 0);
  }
}

// The two 5 by 5 squares and the single pixel do not exceed 5 in either direction, so no line can
// be built. Status 4 still leaves the components and the run table filled.
TEST(ExtractComponents, SpecksOnlyGiveNothingToGroup) {
  const OwnedBitmap page =
      DrawBitmap(DrawBoxes(40, 20, {{0, 5, 0, 4}, {10, 11, 3, 3}, {20, 25, 10, 14}}));
  Extraction extraction;
  Extract(*page.get(), kMinSize, &extraction);
  EXPECT_EQ(extraction.status, 4);
  ExpectNoLines(extraction);
  ASSERT_EQ(extraction.components.count, 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(extraction.components.items[i].line, -1);
    EXPECT_EQ(extraction.components.items[i].cluster, -1);
  }
  EXPECT_EQ(extraction.scan.run_rows, 20);
  EXPECT_NE(extraction.scan.runs, nullptr);
}

// The status is 4, as for a page of specks, but here there are no components and no runs. The scan
// still describes the page: height stays 12 while run_rows is 0.
TEST(ExtractComponents, BlankPageLeavesEveryOutputEmpty) {
  const OwnedBitmap page = BlankBitmap(30, 12, 1);
  Extraction extraction;
  Extract(*page.get(), kMinSize, &extraction);
  EXPECT_EQ(extraction.status, 4);
  ExpectNoLines(extraction);
  EXPECT_EQ(extraction.components.count, 0);
  EXPECT_EQ(extraction.components.items, nullptr);
  EXPECT_EQ(extraction.scan.run_rows, 0);
  EXPECT_EQ(extraction.scan.runs, nullptr);
  EXPECT_EQ(extraction.scan.height, 12);
  EXPECT_EQ(extraction.scan.width, 30);
  EXPECT_EQ(extraction.scan.polarity, 1);
  // The scan points at the page's own pixels instead of a copy, so the page must outlive any use
  // of this pointer.
  EXPECT_EQ(extraction.scan.row0, page->row0);
}

// A 2 by 2 square with threshold 0 would pass if the threshold were used as given, yet it gives
// status 4. A 3 by 3 square passes for 0, 1 and 2, and fails at 3 because the size must be greater
// than the threshold.
TEST(ExtractComponents, SizeThresholdsBelowTwoBehaveAsTwo) {
  struct Case {
    int32_t side;
    int32_t min_size;
    int32_t status;
  };
  for (const Case& c : {Case{2, 0, 4}, Case{2, 1, 4}, Case{2, 2, 4}, Case{3, 0, 0}, Case{3, 1, 0},
                        Case{3, 2, 0}, Case{3, 3, 4}}) {
    SCOPED_TRACE(::testing::Message() << c.side << " " << c.min_size);
    // The right edge is exclusive and the bottom inclusive, so this is a square of `side` pixels
    // starting at column 1, row 1.
    const OwnedBitmap page = DrawBitmap(DrawBoxes(8, 8, {{1, 1 + c.side, 1, c.side}}));
    Extraction extraction;
    Extract(*page.get(), c.min_size, &extraction);
    EXPECT_EQ(extraction.status, c.status);
  }
}

// The outputs start with the arbitrary values 7, 9 and 11, so that any write made before the
// arguments are checked would show. Both cases return 3.
TEST(ExtractComponents, MissingPageOrLinesWritesNothing) {
  const OwnedBitmap page = DrawBitmap({"###"});
  LineList lines{7, nullptr};
  ComponentList components{9, nullptr};
  PageScan scan{};
  scan.height = 11;
  EXPECT_EQ(ExtractComponents(nullptr, &lines, kMinSize, &components, &scan), 3);
  EXPECT_EQ(ExtractComponents(page.get(), nullptr, kMinSize, &components, &scan), 3);
  EXPECT_EQ(lines.count, 7);
  EXPECT_EQ(components.count, 9);
  EXPECT_EQ(scan.height, 11);
}

// Both kinds of list can be freed while empty, and FreeLineList also accepts null.
TEST(ExtractComponents, ReleasingEmptyListsIsHarmless) {
  LineList lines{};
  ComponentList components{};
  FreeLineList(&lines);
  FreeLineList(nullptr);
  FreeComponentList(&components);
  EXPECT_EQ(lines.items, nullptr);
  EXPECT_EQ(components.items, nullptr);
}

// Boxes of every component computed again from the runs.
std::vector<InkComponent> BoxesFromRuns(const RunTable& runs, int32_t count) {
  // Left and top start at the largest value and right and bottom at 0, so the first run sets all
  // four. A component without runs keeps the largest value as its left edge and fails the
  // comparison with the extracted box.
  const int32_t far = std::numeric_limits<int32_t>::max();
  std::vector<InkComponent> boxes(count, InkComponent{far, 0, far, 0, 0, 0, 0});
  for (int32_t y = 0; y < runs.row_count; ++y) {
    for (int32_t r = 0; r < runs.rows[y].run_count; ++r) {
      const InkRun& run = runs.rows[y].runs[r];
      // The component number is used as an index without a check, so callers must first make sure
      // that every run names a component below `count`.
      InkComponent& box = boxes[run.component];
      box.left = std::min(box.left, run.start);
      box.right = std::max(box.right, run.end);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return boxes;
}

// Each test extracts the page again. The page is kept as a member because the scan refers to its
// pixels, and as it is declared first it is destroyed after the extraction. A failed ASSERT in
// SetUp keeps the test body from running.
class RealPageExtraction : public ::testing::Test {
 protected:
  void SetUp() override {
    const PageImage stored = LoadTiffPage(TestDataPath("pages/lept_lucasta.tif"));
    ASSERT_GT(stored.width, 0);
    page_ = PageToMonoBitmap(stored);
    Extract(*page_.get(), kMinSize, &extraction_);
    ASSERT_EQ(extraction_.status, 0);
  }

  OwnedBitmap page_;
  Extraction extraction_;
};

TEST_F(RealPageExtraction, RunsNameComponentsNumberedInReadingOrder) {
  const RunTable runs = extraction_.Runs();
  const ComponentList& components = extraction_.components;
  ASSERT_EQ(runs.row_count, page_->height);
  // The lowest component number not met yet. A run may repeat a smaller number or introduce
  // exactly this one: 0, 0, 1, 0, 2 is accepted, while 0, 2 fails because 2 is greater than 1.
  int32_t first_unseen = 0;
  for (int32_t y = 0; y < runs.row_count; ++y) {
    const RowRuns& row = runs.rows[y];
    for (int32_t r = 0; r < row.run_count; ++r) {
      const int32_t c = row.runs[r].component;
      ASSERT_GE(c, 0);
      ASSERT_LT(c, components.count);
      ASSERT_LE(c, first_unseen) << "component met before all smaller ones";
      if (c == first_unseen) ++first_unseen;
      if (y == 0) continue;
      const RowRuns& above = runs.rows[y - 1];
      for (int32_t k = 0; k < above.run_count; ++k) {
        // `end` is one past the last pixel, so comparing with >= and <= lets diagonal contact
        // count: a run ending at 6 has its last pixel in column 5 and touches a run that starts at
        // column 6 in the next row.
        const bool touch =
            above.runs[k].end >= row.runs[r].start && above.runs[k].start <= row.runs[r].end;
        if (touch) {
          ASSERT_EQ(above.runs[k].component, c) << "touching runs apart at row " << y;
        }
      }
    }
  }
  // Equality means that each listed component has at least one run.
  EXPECT_EQ(first_unseen, components.count);

  // Safe to call only now, since the loop above has proved every component number to be in range.
  const std::vector<InkComponent> boxes = BoxesFromRuns(runs, components.count);
  for (int32_t i = 0; i < components.count; ++i) {
    const InkComponent& c = components.items[i];
    ASSERT_EQ((std::vector<int32_t>{c.left, c.right, c.top, c.bottom}),
              (std::vector<int32_t>{boxes[i].left, boxes[i].right, boxes[i].top, boxes[i].bottom}))
        << "component " << i;
  }
}

TEST_F(RealPageExtraction, ComponentsNameTheirLineAndCluster) {
  const ComponentList& components = extraction_.components;
  const LineList& lines = extraction_.lines;
  ASSERT_GT(lines.count, 10);
  std::vector<int32_t> first_serial(lines.count + 1, 0);
  for (int32_t l = 0; l < lines.count; ++l) {
    first_serial[l + 1] = first_serial[l] + lines.items[l].cluster_count;
  }
  // Per (line, cluster): member count and the union of the members' boxes.
  std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, InkComponent>> clusters;
  // Stays -1 for a line that no component names, which is how lines without clusters appear.
  std::vector<int32_t> earliest(lines.count, -1);
  for (int32_t i = 0; i < components.count; ++i) {
    const InkComponent& c = components.items[i];
    if (c.line < 0) {
      ASSERT_EQ(c.cluster, -1);
      ASSERT_EQ(c.cluster_serial, 0);
      continue;
    }
    ASSERT_LT(c.line, lines.count);
    ASSERT_GE(c.cluster, 0);
    ASSERT_LT(c.cluster, lines.items[c.line].cluster_count);
    // One direction is enough: a dash 20 pixels wide and 3 high belongs to a line, a 5 by 5 dot
    // does not.
    ASSERT_TRUE(c.right - c.left > kMinSize || c.bottom - c.top + 1 > kMinSize) << i;
    EXPECT_EQ(c.cluster_serial, first_serial[c.line] + c.cluster);
    // The components are visited in rising order, so the first one met for a line is its earliest.
    if (earliest[c.line] < 0) earliest[c.line] = i;
    // A new key starts with a count of 0 and the component's own box; a known key is left as it
    // is. The increment below then applies to both, so the first member counts as 1.
    auto [it, fresh] = clusters.try_emplace({c.line, c.cluster}, 0, c);
    InkComponent& box = it->second.second;
    ++it->second.first;
    box.left = std::min(box.left, c.left);
    box.right = std::max(box.right, c.right);
    box.top = std::min(box.top, c.top);
    box.bottom = std::max(box.bottom, c.bottom);
  }
  // Clustered lines come in the order of their earliest component.
  int32_t previous = -1;
  for (int32_t l = 0; l < lines.count; ++l) {
    // A line without clusters has no earliest component and takes no part in the order check.
    if (earliest[l] < 0) continue;
    EXPECT_GT(earliest[l], previous);
    previous = earliest[l];
  }
  for (int32_t l = 0; l < lines.count; ++l) {
    const TextLine& line = lines.items[l];
    for (int32_t k = 0; k < line.cluster_count; ++k) {
      const LineCluster& cluster = line.clusters[k];
      // at() throws when no component names this cluster, which fails the test as well.
      const auto& [members, box] = clusters.at({l, k});
      EXPECT_EQ(cluster.component_count, members);
      EXPECT_EQ((std::vector<int32_t>{cluster.left, cluster.right, cluster.top, cluster.bottom}),
                (std::vector<int32_t>{box.left, box.right, box.top, box.bottom}));
      EXPECT_EQ(cluster.size_class, cluster.bottom - cluster.top <= 300 ? 1 : 2);
      EXPECT_EQ(cluster.link, nullptr);
      EXPECT_TRUE(line.left <= cluster.left && cluster.right <= line.right &&
                  line.top <= cluster.top && cluster.bottom <= line.bottom);
      if (k > 0) {
        // Clusters run from left to right; equal left edges are allowed.
        EXPECT_LE(line.clusters[k - 1].left, cluster.left);
      }
    }
  }
}

}  // namespace
}  // namespace orvalo::testing
