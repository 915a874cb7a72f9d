// Every grouping stage and the final block list of real 300-dpi pages, each
// turned by the four quarter turns, against the golden results recorded for
// them: segment and region counts after each stage, the final regions' boxes,
// and the blocks' kinds and boxes with the rejection rules that held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extraction_fixture.h"
#include "layout/block_classification.h"
#include "layout/block_list.h"
#include "layout/line_segments.h"
#include "layout/line_stacking.h"
#include "layout/overlap_merging.h"
#include "layout_fixture.h"
#include "golden_fixture.h"

namespace orvalo::testing {
namespace {

constexpr int32_t kMinComponentSize = 5;
constexpr double kSmallBlockSide = 20.0;

// Converts to the type the golden file returns, so one comparison covers the whole list, order
// included.
std::vector<GoldenBox> GoldenBoxesOf(const std::vector<Box>& boxes) {
  std::vector<GoldenBox> golden;
  for (const Box& box : boxes) golden.push_back(GoldenBox{box.left, box.right, box.top, box.bottom});
  return golden;
}

// Adds up the segments of all table entries; an empty table gives 0.
int32_t SegmentCount(const SegmentTable& table) {
  int32_t count = 0;
  for (int32_t e = 0; e < table.count; ++e) count += table.items[e].count;
  return count;
}

// Turns a bit mask into rule numbers in rising order. Bit r - 1 stands for rule r, so a mask of
// 12, with bits 2 and 3 set, gives {3, 4}. Bits above the seventh are ignored.
std::vector<int64_t> RulesOf(uint32_t held) {
  std::vector<int64_t> rules;
  for (int64_t r = 1; r <= 7; ++r) {
    if ((held >> (r - 1)) & 1u) rules.push_back(r);
  }
  return rules;
}

// The rules that hold for each final region's block, measured on the block
// bitmaps the segmentation paints. Blocks under 20 x 20 pixels are text
// without a look at the rules, and the golden files list none for them.
std::vector<std::vector<int64_t>> RegionRules(const Extraction& extraction,
                                              const RegionList& regions) {
  // One bitmap per region in region order, so an index into the returned rules is also the index
  // of the region.
  std::vector<MonoBitmap> bitmaps(regions.count);
  EXPECT_EQ(PaintBlockBitmaps(extraction.Runs(), extraction.components, extraction.lines, regions,
                              bitmaps.data()),
            0);
  std::vector<std::vector<int64_t>> rules;
  for (MonoBitmap& bitmap : bitmaps) {
    BlockFeatures features{};
    EXPECT_EQ(MeasureBlock(&bitmap, &features), 0);
    // Both sides must be under 20. A 200 x 1 line is therefore not small, and its rules are
    // listed.
    const bool small = features.height < kSmallBlockSide && features.width < kSmallBlockSide;
    rules.push_back(small ? std::vector<int64_t>{} : RulesOf(BlockRulesHeld(features)));
    ReleaseMonoBitmap(&bitmap);
  }
  return rules;
}

// Runs each test once per golden case. A failed assertion in SetUp keeps the test body from
// running, so a golden file that did not load or a page without width is reported here and not as
// a row of wrong counts.
class LayoutConformance : public ::testing::TestWithParam<GoldenCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(golden_.Loaded());
    page_ = GoldenInput(GetParam());
    ASSERT_GT(page_->width, 0);
  }

  GoldenFile golden_{GetParam()};
  OwnedBitmap page_;
};

TEST_P(LayoutConformance, EveryStageMatchesTheGoldenResults) {
  Extraction extraction;
  Extract(*page_.get(), kMinComponentSize, &extraction);
  ASSERT_EQ(extraction.status, 0);
  // All stages work on these same lines, and each takes the list the one before it produced, so
  // they run once, in this order, on a fresh extraction.
  LineList* lines = &extraction.lines;

  SegmentTable table{};
  ASSERT_EQ(SplitLines(lines, &table), 0);
  EXPECT_EQ(SegmentCount(table), golden_.Number("segment_count"));
  RegionList joined{};
  ASSERT_EQ(JoinSegments(&table, lines, &joined), 0);
  // The stages write their results to separate lists, so each input is freed once the next list
  // exists.
  FreeSegmentTable(&table);
  EXPECT_EQ(joined.count, golden_.Number("regions_after_join"));
  RegionList stacked{};
  ASSERT_EQ(StackLines(&joined, lines, page_.get(), nullptr, &stacked), 0);
  FreeRegionList(&joined);
  EXPECT_EQ(stacked.count, golden_.Number("regions_after_stacking"));
  RegionList merged{};
  ASSERT_EQ(MergeOverlaps(&stacked, lines, &merged), 0);
  FreeRegionList(&stacked);
  EXPECT_EQ(merged.count, golden_.Number("regions_after_first_merge"));
  RegionList final_regions{};
  // The second merge runs on the output of the first. The first is checked by its count alone, the
  // second by every box.
  ASSERT_EQ(MergeOverlaps(&merged, lines, &final_regions), 0);
  FreeRegionList(&merged);
  EXPECT_EQ(GoldenBoxesOf(BoxesOf(final_regions)), golden_.Boxes("regions_final"));

  // Painting reads the final regions, so this comes before they are freed.
  const std::vector<std::vector<int64_t>> rules = RegionRules(extraction, final_regions);
  // With a null output only the count is wanted. Tall clusters head the golden block list, so
  // region k is golden block tall + k.
  const int32_t tall = CollectTallClusters(*lines, nullptr);
  const std::vector<GoldenBlock> golden_blocks = golden_.Blocks();
  // Stops on a mismatch, because the loop indexes both lists by the same k. Rules of the tall
  // blocks are not compared.
  ASSERT_EQ(static_cast<size_t>(tall) + rules.size(), golden_blocks.size());
  for (size_t k = tall; k < golden_blocks.size(); ++k) {
    EXPECT_EQ(rules[k - tall], golden_blocks[k].rules) << "region block " << k - tall;
  }
  FreeRegionList(&final_regions);
}

TEST_P(LayoutConformance, BlockListMatchesTheGoldenBlocks) {
  PageBlockList blocks{};
  // Goes from page to block list in one call, which also checks the boxes and kinds of the tall
  // clusters that the stage test only counts.
  ASSERT_EQ(SegmentPage(page_.get(), nullptr, 0, &blocks), 0);
  const std::vector<GoldenBlock> golden_blocks = golden_.Blocks();
  ASSERT_EQ(static_cast<size_t>(blocks.count), golden_blocks.size());
  for (int32_t k = 0; k < blocks.count; ++k) {
    const PageBlock& b = blocks.items[k];
    EXPECT_EQ((GoldenBox{b.left, b.right, b.top, b.bottom}), golden_blocks[k].box) << "block " << k;
    EXPECT_EQ(b.kind, golden_blocks[k].kind) << "block " << k;
  }
  ReleasePageBlocks(&blocks);
}

INSTANTIATE_TEST_SUITE_P(RealPages, LayoutConformance, ::testing::ValuesIn(AllGoldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           // The name tells which page and turn failed. GoogleTest needs these
                           // names to be unique and made of letters, digits and underscores.
                           return GoldenCaseName(info.param);
                         });

}  // namespace
}  // namespace orvalo::testing
