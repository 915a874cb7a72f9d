// Page segmentation on real 300-dpi pages, upright and turned: the whole of
// SegmentPage per iteration (extraction, grouping stages, block bitmaps and
// classification); each grouping stage alone on the page's lines; and the
// block measurement alone over every region block of a page.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_pages.h"
#include "components/extraction.h"
#include "components/run_table.h"
#include "layout/block_classification.h"
#include "layout/block_list.h"
#include "layout/line_segments.h"
#include "layout/line_stacking.h"
#include "layout/overlap_merging.h"
#include "layout/page_blocks.h"

namespace orvalo::bench {
namespace {

// The size threshold the segmentation passes to the extraction.
constexpr int32_t kMinSize = 5;

// Releasing the blocks is part of the timed loop, since each iteration fills a fresh list. The
// counter shows the count from the last iteration.
void BenchmarkSegmentPage(benchmark::State& state, const BenchPage& page) {
  const testing::OwnedBitmap bitmap = testing::PageToMonoBitmap(page.image);
  int32_t blocks_found = 0;
  for (auto _ : state) {
    PageBlockList blocks{};
    benchmark::DoNotOptimize(SegmentPage(bitmap.get(), nullptr, 0, &blocks));
    blocks_found = blocks.count;
    ReleasePageBlocks(&blocks);
  }
  state.counters["blocks"] = blocks_found;
}

// Enumerators stand in running order: BenchmarkGroupingStage reaches the timed stage by adding 1
// to the value, so a new stage must be placed where it runs.
enum class Stage { kSplitLines, kJoinSegments, kStackLines, kMergeOverlaps };

// The outputs of the grouping stages up to one, freed together.
struct StageOutputs {
  // All four start value-initialised because the destructor hands every one to its free function,
  // even those no stage has filled. Timing kJoinSegments, for example, leaves stacked and merged
  // untouched.
  SegmentTable segments{};
  RegionList joined{};
  RegionList stacked{};
  RegionList merged{};

  StageOutputs() = default;
  // A copy would free the same outputs a second time.
  StageOutputs(const StageOutputs&) = delete;
  StageOutputs& operator=(const StageOutputs&) = delete;
  ~StageOutputs() {
    FreeSegmentTable(&segments);
    FreeRegionList(&joined);
    FreeRegionList(&stacked);
    FreeRegionList(&merged);
  }
};

// Each stage after the first reads the output of the one before it from the same StageOutputs, so
// the stages must be called in enum order on one object. The 1 at the end is reached only for a
// value outside the enum.
int32_t RunStage(Stage stage, LineList* lines, const MonoBitmap* page, StageOutputs* out) {
  switch (stage) {
    case Stage::kSplitLines:
      return SplitLines(lines, &out->segments);
    case Stage::kJoinSegments:
      return JoinSegments(&out->segments, lines, &out->joined);
    case Stage::kStackLines:
      return StackLines(&out->joined, lines, page, nullptr, &out->stacked);
    case Stage::kMergeOverlaps:
      return MergeOverlaps(&out->stacked, lines, &out->merged);
  }
  return 1;
}

// Every stage moves the clusters' links to its own output, so the stages
// before the timed one run again, untimed, for each iteration.
void BenchmarkGroupingStage(benchmark::State& state, const BenchPage& page, Stage timed) {
  const testing::OwnedBitmap bitmap = testing::PageToMonoBitmap(page.image);
  ExtractedPage extracted;
  // Extraction runs once, outside the loop; all iterations work on the same lines and components.
  if (ExtractComponents(bitmap.get(), &extracted.lines, kMinSize, &extracted.components,
                        &extracted.scan) != 0) {
    state.SkipWithError("no text lines on the page");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    {
      // This inner scope decides when the outputs are freed: its end comes after the second pause
      // and before the last resume, so freeing them is not timed.
      StageOutputs outputs;
      // With kStackLines timed, this runs SplitLines and JoinSegments, then stops; with
      // kSplitLines timed, it runs nothing.
      for (Stage stage = Stage::kSplitLines; stage != timed;
           stage = static_cast<Stage>(static_cast<int>(stage) + 1)) {
        RunStage(stage, &extracted.lines, bitmap.get(), &outputs);
      }
      state.ResumeTiming();
      benchmark::DoNotOptimize(RunStage(timed, &extracted.lines, bitmap.get(), &outputs));
      state.PauseTiming();
    }
    // The clock must be running again when the loop asks for its next iteration, as the pause at
    // the top of the body expects.
    state.ResumeTiming();
  }
  state.counters["lines"] = extracted.lines.count;
}

// The painted bitmaps of a page's region blocks, built once.
struct PageBlockBitmaps {
  std::vector<MonoBitmap> bitmaps;
  int64_t pixels = 0;

  // Extraction and grouping must both return 0 before anything is painted; otherwise the list
  // stays empty and pixels stays 0. The extracted page lives only as long as this constructor, so
  // the painted bitmaps are all that is kept.
  explicit PageBlockBitmaps(const MonoBitmap* page) {
    ExtractedPage extracted;
    RegionList regions{};
    if (ExtractComponents(page, &extracted.lines, kMinSize, &extracted.components,
                          &extracted.scan) == 0 &&
        GroupRegions(&extracted.lines, page, nullptr, &regions) == 0) {
      // Painting writes through a plain pointer, so the vector needs one element per region
      // beforehand.
      bitmaps.resize(regions.count);
      if (PaintBlockBitmaps(extracted.Runs(), extracted.components, extracted.lines, regions,
                            bitmaps.data()) != 0) {
        bitmaps.clear();
      }
    }
    // Widened to 64 bits before multiplying. Blocks of 1000 by 200 and 500 by 100 add up to
    // 250,000 pixels.
    for (const MonoBitmap& bitmap : bitmaps)
      pixels += static_cast<int64_t>(bitmap.width) * bitmap.height;
    FreeRegionList(&regions);
  }
  ~PageBlockBitmaps() {
    for (MonoBitmap& bitmap : bitmaps) ReleaseMonoBitmap(&bitmap);
  }
  PageBlockBitmaps(const PageBlockBitmaps&) = delete;
  PageBlockBitmaps& operator=(const PageBlockBitmaps&) = delete;
};

// One iteration measures every block of the page, so the time is per page, not per block. Painting
// happens before the loop and stays out of the time.
void BenchmarkMeasureBlocks(benchmark::State& state, const BenchPage& page) {
  const testing::OwnedBitmap bitmap = testing::PageToMonoBitmap(page.image);
  const PageBlockBitmaps blocks(bitmap.get());
  for (auto _ : state) {
    for (const MonoBitmap& block : blocks.bitmaps) {
      BlockFeatures features{};
      // Both the status and the filled features are marked as used, so the compiler can't drop the
      // work behind either.
      benchmark::DoNotOptimize(MeasureBlock(&block, &features));
      benchmark::DoNotOptimize(features);
    }
  }
  state.counters["blocks"] = static_cast<double>(blocks.bitmaps.size());
  // The rate counts the pixels of the blocks, not of the page, because only those are measured.
  state.counters["block_pixels"] = benchmark::Counter(
      static_cast<double>(blocks.pixels), benchmark::Counter::kIsIterationInvariantRate);
}

void RegisterAll() {
  RegisterPerPage("SegmentPage", BenchmarkSegmentPage);
  const std::pair<const char*, Stage> stages[] = {{"SplitLines", Stage::kSplitLines},
                                                  {"JoinSegments", Stage::kJoinSegments},
                                                  {"StackLines", Stage::kStackLines},
                                                  {"MergeOverlaps", Stage::kMergeOverlaps}};
  for (const auto& [name, stage] : stages) {
    // Binds the stage by value to fit the two-argument callback; RegisterPerPage stores copies
    // that run long after this loop has ended.
    RegisterPerPage(name, [stage](benchmark::State& state, const BenchPage& page) {
      BenchmarkGroupingStage(state, page, stage);
    });
  }
  RegisterPerPage("MeasureBlock", BenchmarkMeasureBlocks);
}

}  // namespace
}  // namespace orvalo::bench

int main(int argc, char** argv) {
  return orvalo::bench::RunBenchmarks(argc, argv, orvalo::bench::RegisterAll);
}
