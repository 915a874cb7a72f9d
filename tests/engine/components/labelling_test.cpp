// Labelling of 8-connected components on drawn bitmaps: which pixels belong
// together, the order components are numbered in, their boxes, and the run
// table handed back with every run naming its component.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "components/labelling.h"
#include "extraction_fixture.h"

namespace orvalo::testing {
namespace {

// Labels a drawing and owns what comes back.
struct Labelled {
  explicit Labelled(const std::vector<std::string>& rows, int32_t polarity = 0)
      : page(DrawBitmap(rows, polarity)), scan(ScanOf(*page.get())) {
    status = LabelComponents(&scan, &components);
  }
  ~Labelled() {
    FreeComponentList(&components);
    RunTable table = ScanRunTable(scan);
    FreeRunTable(&table);
  }
  Labelled(const Labelled&) = delete;
  Labelled& operator=(const Labelled&) = delete;

  OwnedBitmap page;
  PageScan scan;
  ComponentList components{};
  int32_t status = -1;
};

struct ShapeCase {
  const char* name;
  std::vector<std::string> rows;
  int32_t count;
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class ComponentShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ComponentShapes, JoinsPixelsThatTouchAtSidesOrCorners) {
  for (int32_t polarity : {0, 1}) {
    SCOPED_TRACE(polarity);
    Labelled labelled(GetParam().rows, polarity);
    ASSERT_EQ(labelled.status, 0);
    EXPECT_EQ(labelled.components.count, GetParam().count);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Connectivity, ComponentShapes,
    ::testing::Values(
        ShapeCase{"CornerDown", {"#.", ".#"}, 1},
        ShapeCase{"CornerUp", {".#", "#."}, 1},
        ShapeCase{"OneColumnApart", {"#..", "..#"}, 2},
        ShapeCase{"SameRowApart", {"#.#"}, 2},
        // Two arms labelled apart, joined by the bottom bar.
        ShapeCase{"UShape", {"#...#", "#...#", "#####"}, 1},
        // Arms joined only through corners, over four rows.
        ShapeCase{"FourByEight", {".....##.", "#.##..##", "#.#.#.#.", "##..##.#"}, 1},
        // A run below joins three labels at once; the later arms were
        // already joined to earlier roots on the same row.
        ShapeCase{"Comb", {"#.#.#.#", "#.#.#.#", "#######"}, 1},
        ShapeCase{"Diagonals", {"#...#", ".#.#.", "..#..", "....."}, 1},
        ShapeCase{"Separate", {"##..#", "....#", "#....", "#..##"}, 4}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(LabelComponents, NumbersComponentsByTheirFirstPixelInReadingOrder) {
  // The U shape is met first (row 0, x 0) even though its right arm and the
  // speck at x 2 are labelled before the bottom bar joins the arms.
  Labelled labelled({"#.#.#", "#...#", "#####", ".....", "...##", "#...."});
  ASSERT_EQ(labelled.status, 0);
  ASSERT_EQ(labelled.components.count, 4);
  const InkComponent& u = labelled.components.items[0];
  EXPECT_EQ((std::vector<int32_t>{u.left, u.right, u.top, u.bottom}),
            (std::vector<int32_t>{0, 5, 0, 2}));
  const InkComponent& speck = labelled.components.items[1];
  EXPECT_EQ((std::vector<int32_t>{speck.left, speck.right, speck.top, speck.bottom}),
            (std::vector<int32_t>{2, 3, 0, 0}));
  EXPECT_EQ(labelled.components.items[2].left, 3);
  EXPECT_EQ(labelled.components.items[3].top, 5);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(labelled.components.items[i].line, -1);
    EXPECT_EQ(labelled.components.items[i].cluster, -1);
    EXPECT_EQ(labelled.components.items[i].cluster_serial, 0);
  }
}

TEST(LabelComponents, KeepsTheRunTableWithEveryRunNamingItsComponent) {
  const std::vector<std::string> rows = {"##..#", "....#", "#....", "#..##"};
  Labelled labelled(rows);
  ASSERT_EQ(labelled.status, 0);
  const RunTable runs = ScanRunTable(labelled.scan);
  ASSERT_EQ(runs.row_count, 4);
  EXPECT_EQ(ComponentAt(runs, 0, 0), 0);
  EXPECT_EQ(ComponentAt(runs, 4, 0), 1);
  EXPECT_EQ(ComponentAt(runs, 4, 1), 1);
  EXPECT_EQ(ComponentAt(runs, 0, 2), 2);
  EXPECT_EQ(ComponentAt(runs, 0, 3), 2);
  EXPECT_EQ(ComponentAt(runs, 3, 3), 3);
}

TEST(LabelComponents, FirstInkOnTheLastRow) {
  Labelled labelled({".....", ".....", ".###."});
  ASSERT_EQ(labelled.status, 0);
  ASSERT_EQ(labelled.components.count, 1);
  EXPECT_EQ(labelled.components.items[0].top, 2);
  EXPECT_EQ(labelled.components.items[0].bottom, 2);
}

TEST(LabelComponents, BlankPageGivesNothingAndNoRunTable) {
  for (int32_t polarity : {0, 1}) {
    Labelled labelled({"........", "........"}, polarity);
    EXPECT_EQ(labelled.status, 4);
    EXPECT_EQ(labelled.scan.runs, nullptr);
    EXPECT_EQ(labelled.scan.run_rows, 0);
    EXPECT_EQ(labelled.components.count, 0);
    EXPECT_EQ(labelled.components.items, nullptr);
  }
}

TEST(LabelComponents, WithoutKeepRunsTheRunTableIsReleased) {
  const OwnedBitmap page = DrawBitmap({"#.#"});
  PageScan scan = ScanOf(*page.get());
  scan.options = 0;
  ComponentList components{};
  ASSERT_EQ(LabelComponents(&scan, &components), 0);
  EXPECT_EQ(components.count, 2);
  EXPECT_EQ(scan.runs, nullptr);
  FreeComponentList(&components);
}

}  // namespace
}  // namespace orvalo::testing
