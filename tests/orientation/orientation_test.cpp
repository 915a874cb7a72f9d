// The four-way orientation decision: its inference against the training
// script's numbers, its answers on real pages in every turn, and what it does
// with pages that hold no evidence or arguments it cannot use.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "orvalo_orientation.h"
#include "page_fixture.h"

namespace {

using orvalo::testing::LoadTiffPage;
using orvalo::testing::PageImage;
using orvalo::testing::TestDataPath;
using orvalo::testing::TurnClockwise;

const char* const kRealPages[] = {"lept_feyn.tif", "lept_lucasta.tif", "lept_pageseg1.tif",
                                  "ocrd_herold_1830.tif", "omp_epson.tif"};
constexpr int kTurnsDegrees[] = {0, 90, 180, 270};

// A page that cannot be read is recorded as a failure but still returned, since a function with a
// return value cannot use the fatal assertions. The calling test runs on with whatever was loaded.
PageImage LoadPage(const std::string& name) {
  PageImage page = LoadTiffPage(TestDataPath("pages/" + name));
  EXPECT_GT(page.width, 0) << "cannot read " << name;
  return page;
}

// Goes through the public C call with set bits as ink. The default of -1.0 asks for the built-in
// threshold, just as NAN does in TheThresholdCanBeOverridden.
OrvaloOrientationResult Detect(const PageImage& page, double min_confidence = -1.0) {
  OrvaloOrientationResult result{};
  const int32_t status = orvalo_orientation_detect(page.bits.data(), page.width, page.height,
                                                   page.RowBytes(), 1, min_confidence, &result);
  EXPECT_EQ(status, ORVALO_ORIENTATION_OK) << orvalo_orientation_status_text(status);
  return result;
}

// Compares the doubles exactly, with no tolerance: its callers expect the same computation to have
// run on the same pixels. A NaN in any score or in the confidence makes two results unequal.
bool SameResult(const OrvaloOrientationResult& a, const OrvaloOrientationResult& b) {
  for (int t = 0; t < ORVALO_ORIENTATION_TURNS; ++t)
    if (a.scores[t] != b.scores[t]) return false;
  return a.turn_shown == b.turn_shown && a.turn_to_upright == b.turn_to_upright &&
         a.decided == b.decided && a.patch_count == b.patch_count && a.confidence == b.confidence;
}

// The training script's inference (float64) on fixed pages, written when the
// model was made. The library computes its hidden layer in float: a sum of
// 200 patches' log-probabilities (up to about 2000) then differs by a few
// 1e-5, so the bound is 1e-4 plus 1e-7 of the score.
TEST(OrientationInference, MatchesTheTrainingScriptOnFixedPages) {
  std::ifstream in(TestDataPath("orientation/reference_scores.tsv"));
  ASSERT_TRUE(in) << "missing reference_scores.tsv";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    int turn = 0, patches = 0;
    double scores[ORVALO_ORIENTATION_TURNS];
    fields >> name >> turn >> patches;
    for (double& s : scores) fields >> s;
    // One check covers the whole row: a missing or malformed field sets the stream's fail state,
    // and that state stays set through the later reads.
    ASSERT_TRUE(fields) << "bad reference row: " << line;
    const OrvaloOrientationResult result = Detect(TurnClockwise(LoadPage(name), turn));
    SCOPED_TRACE(name + " turned " + std::to_string(turn));
    EXPECT_EQ(result.patch_count, patches);
    // For a score of -2000 the bound is 1e-4 + 2e-4 = 3e-4; near zero it stays at 1e-4.
    for (int t = 0; t < ORVALO_ORIENTATION_TURNS; ++t)
      EXPECT_NEAR(result.scores[t], scores[t], 1e-4 + 1e-7 * std::fabs(scores[t])) << "turn " << t;
    ++rows;
  }
  // Without this a reference file holding nothing but comment lines would pass.
  EXPECT_GE(rows, 4);
}

// Each real page in its four turns: the turn found is the turn applied (the
// pages are upright as stored), and it is decided.
TEST(OrientationDecision, RealPagesInEveryTurnAreDecidedRight) {
  for (const char* name : kRealPages) {
    const PageImage upright = LoadPage(name);
    for (int degrees : kTurnsDegrees) {
      SCOPED_TRACE(std::string(name) + " turned " + std::to_string(degrees));
      const OrvaloOrientationResult result = Detect(TurnClockwise(upright, degrees));
      EXPECT_EQ(result.turn_shown, degrees);
      // The two turns add up to a full circle: 90 shown needs 270, and 180 needs 180. The outer
      // remainder turns the 360 of an upright page into 0.
      EXPECT_EQ(result.turn_to_upright, (360 - degrees) % 360);
      EXPECT_EQ(result.decided, 1) << "confidence " << result.confidence;
    }
  }
}

// Checks the direction of the convention on a page stored sideways: it shows 270 degrees
// clockwise, so 90 more bring it to 360, which is upright.
TEST(OrientationDecision, TheSampleLyingOnItsSideNeedsAQuarterTurnClockwise) {
  const PageImage page = LoadTiffPage(std::string(ORVALO_SAMPLES_DIR) + "/lucasta-sideways.tif");
  ASSERT_GT(page.width, 0);
  const OrvaloOrientationResult result = Detect(page);
  EXPECT_EQ(result.turn_shown, 270);
  EXPECT_EQ(result.turn_to_upright, 90);
  EXPECT_EQ(result.decided, 1);
}

// Whatever a page shows, turning it by d makes it show d more.
TEST(OrientationDecision, TurningAPageShiftsTheTurnFoundByTheSameTurn) {
  // The starting page is itself turned, so the expected sum has to wrap: if 90 is found here, a
  // further 270 gives 360, which is 0.
  const PageImage page = TurnClockwise(LoadPage("lept_lucasta.tif"), 90);
  const int found = Detect(page).turn_shown;
  for (int degrees : kTurnsDegrees)
    EXPECT_EQ(Detect(TurnClockwise(page, degrees)).turn_shown, (found + degrees) % 360) << degrees;
}

// Pages with no text to judge: no decision, whatever the turn found.
TEST(OrientationDecision, PagesWithoutEvidenceAreUndecided) {
  PageImage blank;
  blank.width = 2480;
  blank.height = 3508;
  // Detect passes 1 as the ink bit, so a buffer of zeros is bare paper.
  blank.bits.assign(static_cast<size_t>(blank.RowBytes()) * blank.height, 0);
  PageImage one_blob = blank;
  // The blob is 32 pixels wide and 40 high. Column 1200 is a multiple of eight, so it fills four
  // whole bytes in each of its rows.
  for (int y = 1500; y < 1540; ++y)
    for (int x = 1200; x < 1232; ++x) one_blob.bits[y * one_blob.RowBytes() + x / 8] |= 0x80 >> (x % 8);
  PageImage single_black;
  single_black.width = single_black.height = 1;
  single_black.bits = {0x80};
  // Detect expects an OK status for this one too: a page without area is an undecided answer, not
  // a bad argument, unlike the null rows with a size of 8 by 8 further down.
  PageImage empty;
  const struct {
    const char* what;
    const PageImage& page;
  } cases[] = {{"blank A4", blank}, {"one component", one_blob}, {"1 x 1", single_black}, {"0 x 0", empty}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OrvaloOrientationResult result = Detect(c.page);
    EXPECT_EQ(result.decided, 0);
    // The single blob may still give one patch, so the bound is 1 and not 0.
    EXPECT_LE(result.patch_count, 1);
  }
}

// The same page given with clear bits as ink, or with padded rows, is the same page.
TEST(OrientationInput, PolarityAndStrideDoNotChangeTheAnswer) {
  const PageImage page = TurnClockwise(LoadPage("omp_epson.tif"), 180);
  const OrvaloOrientationResult plain = Detect(page);
  const int32_t stride = page.RowBytes() + 5;
  // The five spare bytes at the end of each row keep this fill, which mixes set and clear bits. A
  // reader that strayed into the padding would find ink there and give a different result.
  std::vector<uint8_t> inverted(static_cast<size_t>(stride) * page.height, 0x5A);
  for (int32_t y = 0; y < page.height; ++y)
    for (int32_t k = 0; k < page.RowBytes(); ++k)
      inverted[static_cast<size_t>(y) * stride + k] = static_cast<uint8_t>(~page.bits[y * page.RowBytes() + k]);
  OrvaloOrientationResult result{};
  // The ink bit is 0 here to match the inverted bytes: 0x80, one ink pixel in the plain page, has
  // become 0x7F. The stride is the padded one, not RowBytes().
  ASSERT_EQ(orvalo_orientation_detect(inverted.data(), page.width, page.height, stride, 0, -1.0, &result),
            ORVALO_ORIENTATION_OK);
  EXPECT_TRUE(SameResult(plain, result));
}

TEST(OrientationInput, TheThresholdCanBeOverridden) {
  const PageImage page = LoadPage("lept_lucasta.tif");
  const OrvaloOrientationResult built_in = Detect(page, NAN);
  EXPECT_TRUE(SameResult(built_in, Detect(page, -1.0)));
  // The comparison includes equality, so a confidence exactly at the threshold is decided.
  EXPECT_EQ(built_in.decided, built_in.confidence >= orvalo_orientation_default_threshold() ? 1 : 0);
  // A threshold just above the page's own confidence is enough to undo the decision, which shows
  // that the value passed in is the one compared.
  EXPECT_EQ(Detect(page, built_in.confidence + 1e-9).decided, 0);
  // Zero is a threshold in its own right and not a request for the default; it accepts this page.
  EXPECT_EQ(Detect(page, 0.0).decided, 1);
  // Infinity is also taken as given, unlike NAN, and leaves the page undecided.
  EXPECT_EQ(Detect(page, HUGE_VAL).decided, 0);
}

// Each case spoils one argument and keeps the others usable, so a refusal points at that argument.
// In the short stride case, a row of 9 pixels needs two bytes and the stride offers one.
TEST(OrientationInput, UnusableArgumentsAreRefusedAndLeaveAZeroResult) {
  const uint8_t bits[8] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
  const struct {
    const char* what;
    const uint8_t* rows;
    int32_t width, height, stride, ink_bit;
  } cases[] = {
      {"null rows", nullptr, 8, 8, 1, 1},   {"negative width", bits, -1, 8, 1, 1},
      {"negative height", bits, 8, -8, 1, 1}, {"stride shorter than a row", bits, 9, 4, 1, 1},
      {"negative stride", bits, 8, 4, -1, 1}, {"ink bit 2", bits, 8, 8, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OrvaloOrientationResult result;
    // These two fields start non-zero so that the zeros expected afterwards can only have been
    // written by the call.
    result.turn_shown = 90;
    result.decided = 1;
    EXPECT_EQ(orvalo_orientation_detect(c.rows, c.width, c.height, c.stride, c.ink_bit, -1.0, &result),
              ORVALO_ORIENTATION_BAD_ARGUMENT);
    EXPECT_TRUE(SameResult(result, OrvaloOrientationResult{}));
  }
  // With no result to clear, the status is the only thing left to check.
  EXPECT_EQ(orvalo_orientation_detect(bits, 8, 8, 1, 1, -1.0, nullptr), ORVALO_ORIENTATION_BAD_ARGUMENT);
  // The last entry is a number that is no status. It must still give a real text, as a std::string
  // cannot be built from a null pointer, and one that differs from the three known texts.
  const std::string texts[] = {orvalo_orientation_status_text(ORVALO_ORIENTATION_OK),
                               orvalo_orientation_status_text(ORVALO_ORIENTATION_BAD_ARGUMENT),
                               orvalo_orientation_status_text(ORVALO_ORIENTATION_OUT_OF_MEMORY),
                               orvalo_orientation_status_text(99)};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(texts[i], texts[j]);
}

// No shared state: four threads over the pages give what one thread gives.
TEST(OrientationThreads, FourThreadsAgreeWithOne) {
  std::vector<PageImage> pages;
  for (const char* name : kRealPages)
    for (int degrees : {90, 180}) pages.push_back(TurnClockwise(LoadPage(name), degrees));
  std::vector<OrvaloOrientationResult> alone;
  // The reference results are made before any thread starts, and through Detect, so each status is
  // checked here.
  for (const PageImage& page : pages) alone.push_back(Detect(page));
  // All slots exist before the threads start and each thread writes only to its own row, so the
  // vectors never grow under them and no lock is needed.
  std::vector<std::vector<OrvaloOrientationResult>> together(4, std::vector<OrvaloOrientationResult>(pages.size()));
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([&, k] {
      for (size_t i = 0; i < pages.size(); ++i) {
        // Five pages in two turns make ten entries, so the threads start at 0, 3, 6 and 9 and tend
        // to work on different pages at the same moment. Each thread still visits every entry
        // once.
        const size_t p = (i + k * 3) % pages.size();
        // The status is not looked at here; a call that failed would show up as a result differing
        // from the one made alone.
        orvalo_orientation_detect(pages[p].bits.data(), pages[p].width, pages[p].height, pages[p].RowBytes(), 1,
                                  -1.0, &together[k][p]);
      }
    });
  // The results may be read only after every thread has been joined.
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < 4; ++k)
    for (size_t p = 0; p < pages.size(); ++p) EXPECT_TRUE(SameResult(alone[p], together[k][p])) << k << " " << p;
}

}  // namespace
