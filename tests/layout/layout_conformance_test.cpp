// Every grouping stage and the final block list of real 300-dpi pages, each
// turned by the four quarter turns, against the golden results recorded for
// them: segment and region counts after each stage, the final regions' boxes,
// and the blocks' kinds and boxes with the rejection rules that held.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "../components/extraction_fixture.h"
#include "layout/block_classification.h"
#include "layout/block_list.h"
#include "layout/line_segments.h"
#include "layout/line_stacking.h"
#include "layout/overlap_merging.h"
#include "layout_fixture.h"
#include "page_fixture.h"

namespace orvalo::testing {
namespace {

constexpr int32_t kMinComponentSize = 5;
constexpr double kSmallBlockSide = 20.0;

// The page name and the clockwise turn together select both the golden file and the page image.
struct GoldenCase {
  std::string page;
  int degrees;
};

// GoogleTest finds this overload by its name and uses it to describe the parameter when a test
// fails.
void PrintTo(const GoldenCase& golden, std::ostream* out) {
  *out << golden.page << " turned " << golden.degrees;
}

struct GoldenBlock {
  int64_t kind = 0;
  Box box{};
  std::vector<int64_t> rules;  // region blocks only
};

// The golden file's figures. The files are flat: numbers, lists of numbers
// and, under "blocks", one object per block.
struct Golden {
  // The whole file is kept as text and each lookup searches it afresh. It stays empty when the
  // file cannot be opened, which SetUp checks.
  std::string text;

  static Golden Read(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return Golden{text.str()};
  }

  // Where the value of `key` starts, searching from `from`; npos when absent.
  static size_t ValueAt(const std::string& text, const std::string& key, size_t from = 0) {
    // The quotes are part of the search, so a key is not found inside a longer one. The first
    // match after `from` wins.
    const size_t at = text.find("\"" + key + "\"", from);
    if (at == std::string::npos) return at;
    return text.find(':', at) + 1;
  }

  // Returns -1 for an absent key, which no count can equal, so a missing figure fails the
  // comparison instead of passing as 0. strtoll skips the blanks after the colon.
  static int64_t NumberIn(const std::string& text, const std::string& key) {
    const size_t at = ValueAt(text, key);
    return at == std::string::npos ? -1 : std::strtoll(text.c_str() + at, nullptr, 10);
  }

  // The integers of the bracketed list that starts at `at`, and where it ends.
  static std::vector<int64_t> IntegersOfList(const std::string& text, size_t at, size_t* end) {
    // Nested lists are flattened: [[1, 20], [3, 40]] gives 1, 20, 3, 40. When there is no opening
    // bracket, the result is empty and `end` is left untouched.
    std::vector<int64_t> values;
    int depth = 0;
    for (size_t k = text.find('[', at); k < text.size(); ++k) {
      const char c = text[k];
      if (c == '[') ++depth;
      // The depth falls only on a closing bracket, and reaching 0 means the outermost list has
      // ended.
      if (c == ']' && --depth == 0) {
        *end = k + 1;
        break;
      }
      if (c == '-' || (c >= '0' && c <= '9')) {
        char* next = nullptr;
        values.push_back(std::strtoll(text.c_str() + k, &next, 10));
        // Steps back to the number's last character, because the loop's ++k then moves to the one
        // after it. Without this, the digits of 120 would be read again as 20 and 0.
        k = static_cast<size_t>(next - text.c_str()) - 1;
      }
    }
    return values;
  }

  int64_t Number(const std::string& key) const { return NumberIn(text, key); }

  std::vector<Box> Boxes(const std::string& key) const {
    size_t end = 0;
    const std::vector<int64_t> values = IntegersOfList(text, ValueAt(text, key), &end);
    std::vector<Box> boxes;
    // Four values make one box, in the order left, right, top, bottom. An incomplete group at the
    // end is dropped.
    for (size_t k = 0; k + 3 < values.size(); k += 4) {
      boxes.push_back(Box{static_cast<int32_t>(values[k]), static_cast<int32_t>(values[k + 1]),
                          static_cast<int32_t>(values[k + 2]),
                          static_cast<int32_t>(values[k + 3])});
    }
    return boxes;
  }

  // Walks the objects of the "blocks" list one by one. Each object is cut out as its own text
  // first, so that looking up "left" cannot find the value of a neighbouring block.
  std::vector<GoldenBlock> Blocks() const {
    std::vector<GoldenBlock> blocks;
    size_t at = text.find('[', ValueAt(text, "blocks"));
    while (true) {
      // Whichever comes first decides: a brace opens the next block, a bracket ends the list. The
      // bracket that closes a block's rules is not met here, since the search resumes after the
      // object's closing brace.
      const size_t open = text.find_first_of("{]", at);
      if (open == std::string::npos || text[open] == ']') break;
      // Relies on blocks holding no nested objects, because the first closing brace is taken as
      // the end.
      const size_t close = text.find('}', open);
      const std::string object = text.substr(open, close - open + 1);
      GoldenBlock block;
      block.kind = NumberIn(object, "kind");
      block.box = Box{static_cast<int32_t>(NumberIn(object, "left")),
                      static_cast<int32_t>(NumberIn(object, "right")),
                      static_cast<int32_t>(NumberIn(object, "top")),
                      static_cast<int32_t>(NumberIn(object, "bottom"))};
      const size_t rules = ValueAt(object, "rules");
      size_t end = 0;
      // A block without the key keeps an empty rule list, which equals what RegionRules gives for
      // a small block.
      if (rules != std::string::npos) block.rules = IntegersOfList(object, rules, &end);
      blocks.push_back(block);
      at = close + 1;
    }
    return blocks;
  }
};

int32_t SegmentCount(const SegmentTable& table) {
  int32_t count = 0;
  for (int32_t e = 0; e < table.count; ++e) count += table.items[e].count;
  return count;
}

// Bit r - 1 stands for rule r, so 0b101 gives {1, 3}. The numbers come out ascending, and the
// golden lists must have the same order because vectors are compared element by element.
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
  // One bitmap for each region, filled by PaintBlockBitmaps and released one at a time in the loop
  // below.
  std::vector<MonoBitmap> bitmaps(regions.count);
  EXPECT_EQ(PaintBlockBitmaps(extraction.Runs(), extraction.components, extraction.lines, regions,
                              bitmaps.data()),
            0);
  std::vector<std::vector<int64_t>> rules;
  for (MonoBitmap& bitmap : bitmaps) {
    BlockFeatures features{};
    EXPECT_EQ(MeasureBlock(&bitmap, &features), 0);
    // Both sides must be under the limit: a block of 19 by 40 pixels still has its rules listed.
    const bool small = features.height < kSmallBlockSide && features.width < kSmallBlockSide;
    rules.push_back(small ? std::vector<int64_t>{} : RulesOf(BlockRulesHeld(features)));
    ReleaseMonoBitmap(&bitmap);
  }
  return rules;
}

// Loads the golden figures and the turned page for one case. GoogleTest builds a new fixture for
// each test, so the two tests do not share a page or any change made to it.
class LayoutConformance : public ::testing::TestWithParam<GoldenCase> {
 protected:
  void SetUp() override {
    const GoldenCase& golden = GetParam();
    golden_ = Golden::Read(
        TestDataPath("golden/" + golden.page + ".rot" + std::to_string(golden.degrees) + ".json"));
    // A failed ASSERT in SetUp keeps the test body from running, so a missing golden file is
    // reported here and not as a series of wrong counts.
    ASSERT_FALSE(golden_.text.empty());
    const PageImage stored = LoadTiffPage(TestDataPath("pages/" + golden.page + ".tif"));
    ASSERT_GT(stored.width, 0);
    // The stored page is upright for all four cases; the turn is applied in memory before the
    // conversion to a bitmap.
    page_ = PageToMonoBitmap(TurnClockwise(stored, golden.degrees));
    ASSERT_GT(page_->width, 0);
  }

  Golden golden_;
  OwnedBitmap page_;
};

// Runs the stages by hand, each on the output of the one before, and checks the count after each.
// The first stage that differs from the golden file is therefore visible, which the finished block
// list alone would not show.
TEST_P(LayoutConformance, EveryStageMatchesTheGoldenResults) {
  Extraction extraction;
  Extract(*page_.get(), kMinComponentSize, &extraction);
  ASSERT_EQ(extraction.status, 0);
  // Points into the extraction, so the stages work on the same line list that RegionRules later
  // reads through extraction.lines.
  LineList* lines = &extraction.lines;

  SegmentTable table{};
  ASSERT_EQ(SplitLines(lines, &table), 0);
  EXPECT_EQ(SegmentCount(table), golden_.Number("segment_count"));
  RegionList joined{};
  ASSERT_EQ(JoinSegments(&table, lines, &joined), 0);
  // Each intermediate result is freed as soon as the next stage has built its own.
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
  // The merge runs a second time on its own output, and the regions it leaves are the final ones.
  ASSERT_EQ(MergeOverlaps(&merged, lines, &final_regions), 0);
  FreeRegionList(&merged);
  // Compares number, order and coordinates of the boxes at once.
  EXPECT_EQ(BoxesOf(final_regions), golden_.Boxes("regions_final"));

  const std::vector<std::vector<int64_t>> rules = RegionRules(extraction, final_regions);
  // Tall clusters come first in the golden block list and the regions follow. With 2 clusters,
  // golden block 2 belongs to region 0, hence the k - tall below.
  const int32_t tall = CollectTallClusters(*lines, nullptr);
  const std::vector<GoldenBlock> golden_blocks = golden_.Blocks();
  // Has to be an ASSERT: the loop indexes the rules by golden block, which is in range only when
  // the totals agree.
  ASSERT_EQ(static_cast<size_t>(tall) + rules.size(), golden_blocks.size());
  for (size_t k = tall; k < golden_blocks.size(); ++k) {
    EXPECT_EQ(rules[k - tall], golden_blocks[k].rules) << "region block " << k - tall;
  }
  FreeRegionList(&final_regions);
}

// Takes the same page through the single call SegmentPage and compares the finished list, in
// order, by box and kind.
TEST_P(LayoutConformance, BlockListMatchesTheGoldenBlocks) {
  PageBlockList blocks{};
  ASSERT_EQ(SegmentPage(page_.get(), nullptr, 0, &blocks), 0);
  const std::vector<GoldenBlock> golden_blocks = golden_.Blocks();
  // Stops on a different count, since the loop uses one index for both lists.
  ASSERT_EQ(static_cast<size_t>(blocks.count), golden_blocks.size());
  for (int32_t k = 0; k < blocks.count; ++k) {
    const PageBlock& b = blocks.items[k];
    EXPECT_EQ(Box(b.left, b.right, b.top, b.bottom), golden_blocks[k].box) << "block " << k;
    EXPECT_EQ(b.kind, golden_blocks[k].kind) << "block " << k;
  }
  ReleasePageBlocks(&blocks);
}

// Five pages at four turns give 20 cases, and each runs both tests above.
std::vector<GoldenCase> AllCases() {
  std::vector<GoldenCase> cases;
  for (const char* page :
       {"lept_feyn", "lept_lucasta", "lept_pageseg1", "ocrd_herold_1830", "omp_epson"}) {
    for (int degrees : {0, 90, 180, 270}) cases.push_back(GoldenCase{page, degrees});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(RealPages, LayoutConformance, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           // Gives names such as lept_feyn_rot90. GoogleTest accepts only letters,
                           // digits and underscores here, so a new page's file name has to keep to
                           // them.
                           return info.param.page + "_rot" + std::to_string(info.param.degrees);
                         });

}  // namespace
}  // namespace orvalo::testing
