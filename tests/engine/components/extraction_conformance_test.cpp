// Component and text-line counts of real 300-dpi pages, each turned by the
// four quarter turns, against the golden figures recorded for them.
#include <gtest/gtest.h>

#include "extraction_fixture.h"
#include "golden_fixture.h"

namespace orvalo::testing {
namespace {

constexpr int32_t kSegmentationMinSize = 5;

class ExtractionConformance : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ExtractionConformance, CountsMatchTheGoldenFigures) {
  const GoldenFile golden(GetParam());
  ASSERT_TRUE(golden.Loaded());
  const OwnedBitmap page = GoldenInput(GetParam());
  ASSERT_GT(page->width, 0);

  Extraction extraction;
  Extract(*page.get(), kSegmentationMinSize, &extraction);
  ASSERT_EQ(extraction.status, 0);
  EXPECT_EQ(extraction.components.count, golden.Number("component_count"));
  EXPECT_EQ(extraction.lines.count, golden.Number("text_line_count"));
}

INSTANTIATE_TEST_SUITE_P(RealPages, ExtractionConformance, ::testing::ValuesIn(AllGoldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           return GoldenCaseName(info.param);
                         });

}  // namespace
}  // namespace orvalo::testing
