// Line building on drawn pages: which right-hand follower a component takes
// as its neighbour (overlap threshold, blocking specks, ties, the rows that
// are examined), and which chains become one line.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "components/labelling.h"
#include "components/line_building.h"
#include "extraction_fixture.h"

namespace orvalo::testing {
namespace {

constexpr int32_t kMinSize = 5;

struct Point {
  int32_t x;
  int32_t y;
};

struct NeighbourCase {
  const char* name;
  int32_t width;
  int32_t height;
  std::vector<InkBox> boxes;
  Point chooser;
  std::optional<Point> neighbour;  // none: the chooser takes no neighbour
};

void PrintTo(const NeighbourCase& c, std::ostream* out) { *out << c.name; }

class NeighbourChoice : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(NeighbourChoice, TakesTheNearestFollowerSharingMostRows) {
  const NeighbourCase& c = GetParam();
  const OwnedBitmap page = DrawBitmap(DrawBoxes(c.width, c.height, c.boxes));
  PageScan scan = ScanOf(*page.get());
  ComponentList components{};
  ASSERT_EQ(LabelComponents(&scan, &components), 0);
  RunTable runs = ScanRunTable(scan);
  LinkTable table{};
  ASSERT_EQ(BuildLinkTable(scan, components, kMinSize, &table), 0);
  ChooseNeighbours(&table, components);

  const int32_t chooser = ComponentAt(runs, c.chooser.x, c.chooser.y);
  ASSERT_GE(table.entry_of[chooser], 0);
  const LinkEntry& entry = table.entries[table.entry_of[chooser]];
  if (c.neighbour) {
    const int32_t expected = ComponentAt(runs, c.neighbour->x, c.neighbour->y);
    EXPECT_EQ(entry.neighbour, expected);
    EXPECT_EQ(entry.neighbour_entry, table.entry_of[expected]);
  } else {
    EXPECT_EQ(entry.neighbour, -1);
    EXPECT_EQ(entry.neighbour_entry, table.entry_of[chooser]);
  }
  FreeLinkTable(&table);
  FreeComponentList(&components);
  FreeRunTable(&runs);
}

// The bracket [ of rows 0 to 19, open to the right: both candidates inside
// it lie at gap 0.
const std::vector<InkBox> kBracket = {{0, 2, 0, 19}, {0, 30, 0, 0}, {0, 30, 19, 19}};

std::vector<InkBox> BracketWith(std::vector<InkBox> inside) {
  inside.insert(inside.end(), kBracket.begin(), kBracket.end());
  return inside;
}

INSTANTIATE_TEST_SUITE_P(
    Followers, NeighbourChoice,
    ::testing::Values(
        NeighbourCase{"SideBySide", 40, 15, {{0, 10, 0, 14}, {20, 30, 0, 14}}, {0, 0}, Point{20, 0}},
        // The speck is no larger than the threshold and hides the letter on
        // every row but the last, which is never examined.
        NeighbourCase{"SpeckBlocksTheView",
                      40,
                      6,
                      {{0, 10, 0, 5}, {12, 15, 0, 4}, {20, 30, 0, 5}},
                      {0, 0},
                      std::nullopt},
        NeighbourCase{"ClearView", 40, 6, {{0, 10, 0, 5}, {20, 30, 0, 5}}, {0, 0}, Point{20, 5}},
        // 27 shared rows of 49: 551 thousandths, not above the threshold.
        NeighbourCase{
            "OverlapOf551", 40, 71, {{0, 10, 0, 48}, {20, 30, 22, 70}}, {0, 0}, std::nullopt},
        NeighbourCase{"OverlapOf571", 40, 71, {{0, 10, 0, 48}, {20, 30, 21, 69}}, {0, 0},
                      Point{20, 21}},
        // A component one row high examines no row.
        NeighbourCase{
            "OneRowRule", 60, 11, {{0, 30, 5, 5}, {40, 50, 0, 10}}, {0, 5}, std::nullopt},
        // A nearer follower met on a later row beats a farther one.
        NeighbourCase{"NearerLaterWins",
                      40,
                      20,
                      {{0, 10, 0, 19}, {30, 40, 0, 14}, {15, 25, 8, 19}},
                      {0, 0},
                      Point{15, 8}},
        // Equal gaps: the follower met on the earlier row wins.
        NeighbourCase{"TieEarlierRowB",
                      30,
                      20,
                      BracketWith({{5, 10, 2, 14}, {15, 20, 5, 17}}),
                      {0, 0},
                      Point{5, 2}},
        NeighbourCase{"TieEarlierRowC",
                      30,
                      20,
                      BracketWith({{5, 10, 5, 17}, {15, 20, 2, 14}}),
                      {0, 0},
                      Point{15, 2}},
        // The U's left arm is followed by its own right arm; each row keeps
        // the follower of the component's rightmost run.
        NeighbourCase{"RightmostRunDecides",
                      30,
                      10,
                      {{0, 3, 0, 9}, {8, 11, 0, 9}, {0, 11, 9, 9}, {20, 30, 0, 9}},
                      {0, 0},
                      Point{20, 0}}),
    [](const ::testing::TestParamInfo<NeighbourCase>& info) { return info.param.name; });

struct MergeCase {
  const char* name;
  InkBox left;
  InkBox right;
  bool one_line;
};

void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.name; }

class ChainMerging : public ::testing::TestWithParam<MergeCase> {};

// The tall bar between the two keeps them from choosing each other, so they
// can only meet when their chains are merged.
TEST_P(ChainMerging, MergesChainsSharingMoreThan650Thousandths) {
  const MergeCase& c = GetParam();
  const OwnedBitmap page = DrawBitmap(DrawBoxes(60, 100, {c.left, {20, 22, 0, 99}, c.right}));
  Extraction extraction;
  Extract(*page.get(), kMinSize, &extraction);
  ASSERT_EQ(extraction.status, 0);
  const RunTable runs = extraction.Runs();
  const InkComponent& left = extraction.components.items[ComponentAt(runs, c.left.left, c.left.top)];
  const InkComponent& bar = extraction.components.items[ComponentAt(runs, 20, 0)];
  const InkComponent& right =
      extraction.components.items[ComponentAt(runs, c.right.left, c.right.top)];
  // Lines come in the order of their earliest component.
  EXPECT_EQ(left.line, 0);
  EXPECT_EQ(bar.line, 1);
  if (c.one_line) {
    EXPECT_EQ(extraction.lines.count, 2);
    EXPECT_EQ(right.line, 0);
    EXPECT_EQ(extraction.lines.items[0].left, c.left.left);
    EXPECT_EQ(extraction.lines.items[0].right, c.right.right);
  } else {
    EXPECT_EQ(extraction.lines.count, 3);
    EXPECT_EQ(right.line, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, ChainMerging,
    ::testing::Values(
        // 13 shared rows of 20: exactly 650 thousandths stays apart.
        MergeCase{"Exactly650", {0, 10, 0, 19}, {40, 50, 7, 26}, false},
        // 28 shared rows of 43: 651 thousandths.
        MergeCase{"Above650", {0, 10, 0, 42}, {40, 50, 15, 57}, true}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvalo::testing
