// Component and text-line counts of real 300-dpi pages, each turned by the
// four quarter turns, against the golden figures recorded for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "extraction_fixture.h"
#include "page_fixture.h"

namespace orvalo::testing {
namespace {

// Handed to Extract as the size threshold, so the text-line count depends on it.
constexpr int32_t kSegmentationMinSize = 5;

struct GoldenCase {
  std::string page;
  int degrees;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case as "lept_feyn
// turned 90".
void PrintTo(const GoldenCase& golden, std::ostream* out) {
  *out << golden.page << " turned " << golden.degrees;
}

// A file that cannot be opened gives an empty string, which the test rejects before it looks for
// any key.
std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The integer a golden file gives for `key`, or -1 when it has none.
int64_t GoldenNumber(const std::string& json, const std::string& key) {
  // The colon must follow the closing quote directly; a key written with a blank before its colon
  // counts as absent.
  const std::string quoted = "\"" + key + "\":";
  const size_t at = json.find(quoted);
  if (at == std::string::npos) return -1;
  // strtoll skips blanks after the colon and stops at the first character that is no digit, so `:
  // 412,` gives 412.
  return std::strtoll(json.c_str() + at + quoted.size(), nullptr, 10);
}

class ExtractionConformance : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ExtractionConformance, CountsMatchTheGoldenFigures) {
  const GoldenCase& golden = GetParam();
  const std::string json = ReadText(TestDataPath("golden/" + golden.page + ".rot" +
                                                 std::to_string(golden.degrees) + ".json"));
  ASSERT_FALSE(json.empty());
  const PageImage stored = LoadTiffPage(TestDataPath("pages/" + golden.page + ".tif"));
  ASSERT_GT(stored.width, 0);
  // The turn is made in memory, so one stored TIFF serves all four cases of a page.
  const OwnedBitmap page = PageToMonoBitmap(TurnClockwise(stored, golden.degrees));
  ASSERT_GT(page->width, 0);

  Extraction extraction;
  Extract(*page.get(), kSegmentationMinSize, &extraction);
  ASSERT_EQ(extraction.status, 0);
  // A missing key gives -1, which a count of zero or more cannot match.
  EXPECT_EQ(extraction.components.count, GoldenNumber(json, "component_count"));
  EXPECT_EQ(extraction.lines.count, GoldenNumber(json, "text_line_count"));
}

// Five pages by four turns make 20 cases, each needing its own golden file.
std::vector<GoldenCase> AllCases() {
  std::vector<GoldenCase> cases;
  for (const char* page :
       {"lept_feyn", "lept_lucasta", "lept_pageseg1", "ocrd_herold_1830", "omp_epson"}) {
    for (int degrees : {0, 90, 180, 270}) cases.push_back(GoldenCase{page, degrees});
  }
  return cases;
}

// Names such as lept_feyn_rot90 must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(RealPages, ExtractionConformance, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           return info.param.page + "_rot" + std::to_string(info.param.degrees);
                         });

}  // namespace
}  // namespace orvalo::testing
