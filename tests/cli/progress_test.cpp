// The progress bar's text: pages done, failed and skipped apart, and the
// rate and time left once there is a rate to tell.
#include "progress.h"

#include <gtest/gtest.h>

#include <ostream>

namespace orvalo::cli {
namespace {

struct ProgressCase {
  BatchProgress progress;
  double seconds;
  const char* text;
};

// Lists a case by the text it expects, not by its bytes.
void PrintTo(const ProgressCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ProgressText : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressText, CountsApartWithRateAndTimeLeft) {
  EXPECT_EQ(ProgressBar::Text(GetParam().progress, GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressText,
    ::testing::Values(
        ProgressCase{{10, 0, 0, 0, 0}, 0.0, "[..........] 0/10 files, 0 pages"},
        // Half a second says nothing of the rate yet.
        ProgressCase{{10, 1, 1, 0, 0}, 0.5, "[#.........] 1/10 files, 1 page"},
        ProgressCase{{10, 4, 6, 1, 2},
                     8.0,
                     "[####......] 4/10 files, 6 pages, 1 failed, 2 skipped, 0.9 pages/s, "
                     "0:12 left"},
        ProgressCase{{1000, 1, 1, 0, 0},
                     10.0,
                     "[..........] 1/1000 files, 1 page, 0.1 pages/s, 2:46:30 left"},
        // Everything skipped: nothing to do, the bar is full.
        ProgressCase{{0, 0, 0, 0, 5}, 0.0, "[##########] 0/0 files, 0 pages, 5 skipped"}));

}  // namespace
}  // namespace orvalo::cli
