// Every allocation of a stage, made to fail in turn: the stage reports
// status 1 and leaves its output empty (the sanitizer build catches what
// would leak).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/allocation.h"
#include "bitmap_fixture.h"
#include "layout/block_classification.h"
#include "layout/line_segments.h"
#include "layout/line_stacking.h"
#include "layout/overlap_merging.h"
#include "layout/page_blocks.h"
#include "layout_fixture.h"

namespace orvalo {
namespace {

using testing::HandLines;
using testing::MakeRegion;

// A run of a stage on fresh inputs: its status, and whether its output is
// empty. The output is released before the run returns.
struct Outcome {
  int32_t status;
  bool empty;
};

// Runs the stage once to count its allocations, then once per allocation
// with that one (and every later one) failing. `fresh` builds the inputs of
// one run; it must not allocate through the engine once called.
void ExpectEveryFailureLeavesNothing(const std::function<std::function<Outcome()>()>& fresh,
                                     bool failure_may_succeed = false) {
  std::function<Outcome()> run = fresh();
  ResetAllocationCount();
  const Outcome clean = run();
  const int64_t allocations = AllocationCount();
  ASSERT_EQ(clean.status, 0);
  ASSERT_GT(allocations, 0);
  for (int64_t k = 0; k < allocations; ++k) {
    run = fresh();
    SetAllocationFailureAfter(k);
    const Outcome outcome = run();
    SetAllocationFailureAfter(-1);
    if (!failure_may_succeed) {
      EXPECT_EQ(outcome.status, 1) << "allocation " << k;
    }
    EXPECT_TRUE(outcome.empty) << "allocation " << k;
  }
}

Outcome ListOutcome(int32_t status, RegionList* list) {
  const bool empty = list->count == 0 && list->items == nullptr;
  FreeRegionList(list);
  return Outcome{status, empty};
}

// Lines whose segments join, stack and merge, with the regions they form.
std::vector<std::vector<testing::Box>> FixtureLines() {
  return {{{0, 20, 0, 19}, {25, 45, 0, 19}, {400, 420, 0, 19}},
          {{0, 20, 30, 49}, {25, 45, 30, 49}, {400, 420, 30, 49}},
          {{50, 60, 18, 31}},
          {{0, 50, 60, 79}, {5, 60, 65, 400}}};
}

TEST(LayoutFaults, SplitAndJoin) {
  ExpectEveryFailureLeavesNothing([] {
    auto lines = std::make_shared<HandLines>(FixtureLines());
    return [lines] {
      SegmentTable table{};
      const int32_t status = SplitLines(lines->get(), &table);
      const bool empty = table.count == 0 && table.items == nullptr;
      FreeSegmentTable(&table);
      return Outcome{status, empty};
    };
  });
  // The table is built before failures start; only the joining fails.
  ExpectEveryFailureLeavesNothing([] {
    auto lines = std::make_shared<HandLines>(FixtureLines());
    auto table = std::shared_ptr<SegmentTable>(new SegmentTable{}, [](SegmentTable* t) {
      FreeSegmentTable(t);
      delete t;
    });
    EXPECT_EQ(SplitLines(lines->get(), table.get()), 0);
    return [lines, table] {
      RegionList regions{};
      return ListOutcome(JoinSegments(table.get(), lines->get(), &regions), &regions);
    };
  });
}

TEST(LayoutFaults, StackAndMerge) {
  const auto page = std::make_shared<testing::OwnedBitmap>(testing::BlankBitmap(100, 100, 1));
  using Stage = std::function<int32_t(RegionList*, LineList*, RegionList*)>;
  const std::vector<Stage> stages = {
      [page](RegionList* in, LineList* lines, RegionList* out) {
        return StackLines(in, lines, page->get(), nullptr, out);
      },
      [](RegionList* in, LineList* lines, RegionList* out) {
        return MergeOverlaps(in, lines, out);
      },
  };
  for (const Stage& stage : stages) {
    ExpectEveryFailureLeavesNothing([&stage] {
      auto regions = std::make_shared<std::vector<Region>>(std::vector<Region>{
          MakeRegion({0, 100, 0, 19}), MakeRegion({0, 100, 30, 49}), MakeRegion({10, 90, 40, 55})});
      auto lines = std::make_shared<HandLines>(std::vector<std::vector<testing::Box>>{
          {{0, 100, 0, 19}}, {{0, 100, 30, 49}}, {{10, 90, 40, 55}}});
      lines->LinkLinesTo(*regions);
      return [regions, lines, &stage] {
        RegionList in = testing::ListOf(*regions);
        RegionList out{};
        return ListOutcome(stage(&in, lines->get(), &out), &out);
      };
    });
  }
}

TEST(LayoutFaults, MeasureBlock) {
  const auto block = std::make_shared<testing::OwnedBitmap>(
      testing::DrawBitmap({"..##..##..", "..##..##..", "..........", "#########."}, 1));
  ExpectEveryFailureLeavesNothing([block] {
    return [block] {
      BlockFeatures features{};
      features.width = 7.0;
      const int32_t status = MeasureBlock(block->get(), &features);
      return Outcome{status, features.width == 0.0};
    };
  });
}

TEST(LayoutFaults, SegmentPage) {
  // Text lines and a tall bar, so that every stage and the tall blocks run.
  auto page = std::make_shared<testing::OwnedBitmap>(testing::BlankBitmap(200, 400, 1));
  for (int32_t top : {30, 50, 70}) {
    for (int32_t y = top; y < top + 12; ++y) {
      for (int32_t k = 0; k < 6; ++k)
        FillRun((*page)->row0, (*page)->stride, 10 + 14 * k, 20 + 14 * k, y, 0);
    }
  }
  for (int32_t y = 20; y < 380; ++y) FillRun((*page)->row0, (*page)->stride, 180, 184, y, 0);
  // A failure while the extraction numbers its labels is a page without
  // text, status 0: the list is empty either way.
  ExpectEveryFailureLeavesNothing(
      [page] {
        return [page] {
          PageBlockList blocks{};
          const int32_t status = SegmentPage(page->get(), nullptr, 0, &blocks);
          const bool empty = blocks.count == 0 && blocks.items == nullptr;
          ReleasePageBlocks(&blocks);
          return Outcome{status, empty};
        };
      },
      true);
}

}  // namespace
}  // namespace orvalo
