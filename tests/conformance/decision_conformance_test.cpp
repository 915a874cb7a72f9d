// The page decision on real 300-dpi pages in four orientations against the
// golden results: the row and column roughness, ratio and verdict of every
// text block, the block that decides, and, through the five exports, the
// status, size and exact pixels of the result page.
#include <gtest/gtest.h>

#include <vector>

#include "Orvalo.h"
#include "base/allocation.h"
#include "core/block_orientation.h"
#include "core/page_decision.h"
#include "golden_fixture.h"
#include "layout/page_blocks.h"

namespace orvalo::testing {
namespace {

// Both figures stay 0 when the profiles cannot be made.
struct Roughness {
  double rows = 0;
  double columns = 0;
};

// The two roughnesses the block test compares, measured on the block's
// cut-out of the page.
Roughness BlockRoughness(const MonoBitmap& page, const PageBlock& block) {
  MonoBitmap cut_out{};
  Roughness roughness;
  // The right edge is exclusive and the bottom row inclusive, so a block with left 10, right 30,
  // top 5 and bottom 9 is cut out as 20 by 5 pixels.
  EXPECT_EQ(CopyBitmapRect(&page, &cut_out, block.left, block.top, block.right - block.left,
                           block.bottom - block.top + 1),
            0);
  // Null from the start, so the release calls below never receive an undefined pointer if no
  // profiles were made.
  int32_t* row_profile = nullptr;
  int32_t* column_profile = nullptr;
  if (ProjectionProfiles(&cut_out, &row_profile, &column_profile) == 0) {
    roughness.rows = ProfileRoughness(row_profile, cut_out.height);
    roughness.columns = ProfileRoughness(column_profile, cut_out.width);
  }
  ReleaseMemory(row_profile);
  ReleaseMemory(column_profile);
  ReleaseMonoBitmap(&cut_out);
  return roughness;
}

// GoogleTest builds the fixture anew for each test and case, so golden_ is loaded again every
// time; each test checks Loaded() before it uses a figure.
class DecisionConformance : public ::testing::TestWithParam<GoldenCase> {
 protected:
  GoldenFile golden_{GetParam()};
};

TEST_P(DecisionConformance, TextBlocksAndTheDecisionMatch) {
  ASSERT_TRUE(golden_.Loaded());
  const OwnedBitmap page = GoldenInput(GetParam());
  ASSERT_GT(page->width, 0);
  PageBlockList blocks{};
  ASSERT_EQ(SegmentPage(page.get(), nullptr, 0, &blocks), 0);
  const std::vector<GoldenBlock> golden_blocks = golden_.Blocks();
  // This has to stop the test, because the loop below indexes golden_blocks with the numbers of
  // the found blocks.
  ASSERT_EQ(static_cast<size_t>(blocks.count), golden_blocks.size());

  for (int32_t k = 0; k < blocks.count; ++k) {
    const PageBlock& block = blocks.items[k];
    const GoldenBlock& expected = golden_blocks[k];
    // Blocks of other kinds still count towards the total and keep their index, but their figures
    // are not compared.
    if (block.kind != BLOCK_KIND_TEXT) continue;
    const Roughness roughness = BlockRoughness(*page.get(), block);
    // Flat columns would divide by zero; the ratio is taken as 1 instead.
    const double ratio = roughness.columns != 0 ? roughness.rows / roughness.columns : 1.0;
    // The doubles are compared exactly, without a tolerance, so even a changed order of
    // floating-point additions can fail here.
    EXPECT_EQ(roughness.rows, expected.row_roughness) << "block " << k;
    EXPECT_EQ(roughness.columns, expected.column_roughness) << "block " << k;
    EXPECT_EQ(ratio, expected.ratio) << "block " << k;
    EXPECT_EQ(VerdictOfRatio(ratio), expected.verdict) << "block " << k;
    // Widened before multiplying, so that a large block's area is not computed in 32 bits.
    EXPECT_EQ(static_cast<int64_t>(block.right - block.left) * (block.bottom - block.top + 1),
              expected.area)
        << "block " << k;
  }

  // Keeps -1 if the vote names no deciding block.
  int32_t deciding = -1;
  const bool landscape = VotePageOrientation(page.get(), &blocks, &deciding);
  EXPECT_EQ(deciding, golden_.Number("deciding_block"));
  EXPECT_EQ(landscape ? 1 : 0, golden_.Number("landscape"));
  ReleasePageBlocks(&blocks);
}

TEST_P(DecisionConformance, TheExportsGiveTheGoldenResultPage) {
  ASSERT_TRUE(golden_.Loaded());
  const PageImage page = GoldenPage(GetParam());
  ASSERT_GT(page.width, 0);
  HGLOBAL input = PageToDib(page);
  EngineInstance* engine = Orvalo_Init();
  // The status is compared with the recorded one, not with 0, and a mismatch does not stop the
  // test, so the result page is checked as well.
  EXPECT_EQ(Orvalo_Run(engine, input), golden_.Number("status"));
  HGLOBAL output = Orvalo_GetPortretImage(engine);
  ASSERT_NE(output, nullptr);
  const PageImage result = DibToPage(output);
  EXPECT_EQ(result.width, golden_.Number("result_width"));
  EXPECT_EQ(result.height, golden_.Number("result_height"));
  // One wrong pixel changes the digest; the sizes are checked separately so that a failure shows
  // which of the two went wrong.
  EXPECT_EQ(Sha256Hex(PbmBytes(result)), golden_.Text("result_pbm_sha256"));
  // The output goes back through its own export, while the input block, made by the test, is freed
  // with GlobalFree after the engine is done.
  Orvalo_DestroyPortretImage(output);
  Orvalo_Done(engine);
  GlobalFree(input);
}

INSTANTIATE_TEST_SUITE_P(RealPages, DecisionConformance, ::testing::ValuesIn(AllGoldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           return GoldenCaseName(info.param);
                         });

}  // namespace
}  // namespace orvalo::testing
