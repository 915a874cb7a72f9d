// Page segmentation on real 300-dpi pages: the whole of SegmentPage per
// iteration (extraction, grouping stages, block bitmaps and classification),
// and the block measurement alone over every region block of a page.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_pages.h"
#include "components/extraction.h"
#include "components/run_table.h"
#include "layout/block_classification.h"
#include "layout/block_list.h"
#include "layout/page_blocks.h"

namespace orvalo::bench {
namespace {

// The size threshold the segmentation passes to the extraction.
constexpr int32_t kMinSize = 5;

void BenchmarkSegmentPage(benchmark::State& state, const BenchPage* page) {
  const testing::OwnedBitmap bitmap = testing::PageToMonoBitmap(page->image);
  int32_t blocks_found = 0;
  for (auto _ : state) {
    PageBlockList blocks{};
    const int32_t status = SegmentPage(bitmap.get(), nullptr, 0, &blocks);
    benchmark::DoNotOptimize(status);
    blocks_found = blocks.count;
    ReleasePageBlocks(&blocks);
  }
  state.counters["blocks"] = blocks_found;
}

// The painted bitmaps of a page's region blocks, built once.
struct PageBlockBitmaps {
  std::vector<MonoBitmap> bitmaps;
  int64_t pixels = 0;

  explicit PageBlockBitmaps(const MonoBitmap* page) {
    LineList lines{};
    ComponentList components{};
    PageScan scan{};
    RegionList regions{};
    if (ExtractComponents(page, &lines, kMinSize, &components, &scan) == 0 &&
        GroupRegions(&lines, page, nullptr, &regions) == 0) {
      bitmaps.resize(regions.count);
      if (PaintBlockBitmaps(ScanRunTable(scan), components, lines, regions, bitmaps.data()) != 0) {
        bitmaps.clear();
      }
    }
    for (const MonoBitmap& bitmap : bitmaps)
      pixels += static_cast<int64_t>(bitmap.width) * bitmap.height;
    FreeRegionList(&regions);
    FreeLineList(&lines);
    FreeComponentList(&components);
    RunTable runs = ScanRunTable(scan);
    FreeRunTable(&runs);
  }
  ~PageBlockBitmaps() {
    for (MonoBitmap& bitmap : bitmaps) ReleaseMonoBitmap(&bitmap);
  }
  PageBlockBitmaps(const PageBlockBitmaps&) = delete;
  PageBlockBitmaps& operator=(const PageBlockBitmaps&) = delete;
};

void BenchmarkMeasureBlocks(benchmark::State& state, const BenchPage* page) {
  const testing::OwnedBitmap bitmap = testing::PageToMonoBitmap(page->image);
  const PageBlockBitmaps blocks(bitmap.get());
  for (auto _ : state) {
    for (const MonoBitmap& block : blocks.bitmaps) {
      BlockFeatures features{};
      benchmark::DoNotOptimize(MeasureBlock(&block, &features));
      benchmark::DoNotOptimize(features);
    }
  }
  state.counters["blocks"] = static_cast<double>(blocks.bitmaps.size());
  state.counters["block_pixels"] = benchmark::Counter(
      static_cast<double>(blocks.pixels), benchmark::Counter::kIsIterationInvariantRate);
}

void RegisterAll() {
  for (const BenchPage& page : BenchPages()) {
    benchmark::RegisterBenchmark(("SegmentPage/" + page.name).c_str(), BenchmarkSegmentPage, &page)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("MeasureBlock/" + page.name).c_str(), BenchmarkMeasureBlocks,
                                 &page)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace
}  // namespace orvalo::bench

int main(int argc, char** argv) {
  return orvalo::bench::RunBenchmarks(argc, argv, orvalo::bench::RegisterAll);
}
