// Every allocation of an extraction made to fail in turn: each failure must
// give the status and the outputs its stage promises and leak nothing.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/allocation.h"
#include "extraction_fixture.h"

namespace orvalo::testing {
namespace {

constexpr int32_t kMinSize = 5;

// Two lines of letters, one of them cut into several clusters, a line whose
// members stand too far apart for clusters, and specks.
OwnedBitmap FaultPage() {
  std::vector<InkBox> boxes = {{2, 4, 1, 2}, {150, 152, 40, 41}};
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t left = 5 + k * 14 + (k >= 3 ? 20 : 0);
    boxes.push_back(InkBox{left, left + 10, 5, 16});
    boxes.push_back(InkBox{left, left + 8, 25, 34});
  }
  boxes.push_back(InkBox{0, 6, 50, 55});
  boxes.push_back(InkBox{150, 156, 50, 55});
  return DrawBitmap(DrawBoxes(160, 60, boxes));
}

TEST(ExtractionFaults, EveryFailedAllocationLeavesTheOutputsItsStagePromises) {
  const OwnedBitmap page = FaultPage();
  Extraction reference;
  ResetAllocationCount();
  Extract(*page.get(), kMinSize, &reference);
  const int64_t allocations = AllocationCount();
  ASSERT_EQ(reference.status, 0);
  ASSERT_EQ(reference.lines.count, 3);

  std::set<int32_t> statuses;
  for (int64_t successes = 0; successes < allocations; ++successes) {
    SCOPED_TRACE(successes);
    Extraction extraction;
    SetAllocationFailureAfter(successes);
    Extract(*page.get(), kMinSize, &extraction);
    SetAllocationFailureAfter(-1);
    statuses.insert(extraction.status);
    EXPECT_EQ(extraction.lines.count, 0);
    EXPECT_EQ(extraction.lines.items, nullptr);
    EXPECT_EQ(extraction.scan.height, page->height);
    if (extraction.scan.runs == nullptr) {
      // The scanning stage failed: nothing of it is left.
      EXPECT_EQ(extraction.scan.run_rows, 0);
      EXPECT_EQ(extraction.components.count, 0);
      EXPECT_EQ(extraction.components.items, nullptr);
    } else {
      // Line building failed: the components and the run table are whole.
      EXPECT_EQ(extraction.status, 1);
      EXPECT_EQ(extraction.scan.run_rows, page->height);
      ASSERT_EQ(extraction.components.count, reference.components.count);
      for (int32_t i = 0; i < reference.components.count; ++i) {
        EXPECT_EQ(extraction.components.items[i].left, reference.components.items[i].left);
        EXPECT_EQ(extraction.components.items[i].bottom, reference.components.items[i].bottom);
      }
    }
  }
  // Running out of memory, and running out while numbering the labels.
  EXPECT_EQ(statuses, (std::set<int32_t>{1, 2}));
}

}  // namespace
}  // namespace orvalo::testing
