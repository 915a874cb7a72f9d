// Component extraction on real 300-dpi pages, upright and turned: the whole
// stage per iteration, and each of its steps alone: the page's run table,
// the labelling of the runs into components (run table included, as the
// step builds it), and the line building from labelled components.
#include <benchmark/benchmark.h>

#include "bench_pages.h"
#include "components/extraction.h"
#include "components/labelling.h"
#include "components/line_building.h"
#include "components/run_table.h"

namespace orvalo::bench {
namespace {

// The size threshold the segmentation passes.
constexpr int32_t kMinSize = 5;

PageScan ScanOf(const MonoBitmap& page) {
  return PageScan{page.height, page.width, page.stride, EXTRACT_OPTIONS,
                  page.polarity, page.row0, 0, nullptr};
}

void BenchmarkExtraction(benchmark::State& state, const BenchPage& page) {
  const testing::OwnedBitmap bitmap = testing::PageToMonoBitmap(page.image);
  int32_t components_found = 0;
  int32_t lines_found = 0;
  for (auto _ : state) {
    ExtractedPage extracted;
    benchmark::DoNotOptimize(ExtractComponents(bitmap.get(), &extracted.lines, kMinSize,
                                               &extracted.components, &extracted.scan));
    components_found = extracted.components.count;
    lines_found = extracted.lines.count;
  }
  state.counters["components"] = components_found;
  state.counters["lines"] = lines_found;
  SetPixelRate(state, *bitmap.get());
}

void BenchmarkRunTable(benchmark::State& state, const BenchPage& page) {
  const testing::OwnedBitmap bitmap = testing::PageToMonoBitmap(page.image);
  int32_t runs = 0;
  for (auto _ : state) {
    RunTable table{};
    benchmark::DoNotOptimize(BuildRunTable(bitmap->height, bitmap->width, bitmap->stride,
                                           bitmap->polarity, bitmap->row0, &table, &runs));
    FreeRunTable(&table);
  }
  state.counters["runs"] = runs;
  SetPixelRate(state, *bitmap.get());
}

void BenchmarkLabelling(benchmark::State& state, const BenchPage& page) {
  const testing::OwnedBitmap bitmap = testing::PageToMonoBitmap(page.image);
  int32_t components_found = 0;
  for (auto _ : state) {
    ExtractedPage extracted;
    extracted.scan = ScanOf(*bitmap.get());
    benchmark::DoNotOptimize(LabelComponents(&extracted.scan, &extracted.components));
    components_found = extracted.components.count;
  }
  state.counters["components"] = components_found;
  SetPixelRate(state, *bitmap.get());
}

// Line building rewrites every component's line and cluster fields, so the
// same labelled page serves every iteration.
void BenchmarkLineBuilding(benchmark::State& state, const BenchPage& page) {
  const testing::OwnedBitmap bitmap = testing::PageToMonoBitmap(page.image);
  ExtractedPage labelled;
  labelled.scan = ScanOf(*bitmap.get());
  if (LabelComponents(&labelled.scan, &labelled.components) != 0) {
    state.SkipWithError("no ink on the page");
    return;
  }
  int32_t lines_found = 0;
  for (auto _ : state) {
    LineList lines{};
    benchmark::DoNotOptimize(BuildTextLines(&labelled.scan, &labelled.components, kMinSize, &lines));
    lines_found = lines.count;
    FreeLineList(&lines);
  }
  state.counters["components"] = labelled.components.count;
  state.counters["lines"] = lines_found;
}

void RegisterAll() {
  RegisterPerPage("ExtractComponents", BenchmarkExtraction);
  RegisterPerPage("BuildRunTable", BenchmarkRunTable);
  RegisterPerPage("LabelComponents", BenchmarkLabelling);
  RegisterPerPage("BuildTextLines", BenchmarkLineBuilding);
}

}  // namespace
}  // namespace orvalo::bench

int main(int argc, char** argv) {
  return orvalo::bench::RunBenchmarks(argc, argv, orvalo::bench::RegisterAll);
}
