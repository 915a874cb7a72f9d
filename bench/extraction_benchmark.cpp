// Component extraction on real 300-dpi pages: scanning into runs, labelling,
// line building and cluster cutting, the whole of it per iteration, with the
// outputs released as a caller would.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_pages.h"
#include "components/extraction.h"
#include "components/run_table.h"

namespace orvalo::bench {
namespace {

// The size threshold the segmentation passes.
constexpr int32_t kMinSize = 5;

void BenchmarkExtraction(benchmark::State& state, const BenchPage* page) {
  const testing::OwnedBitmap bitmap = testing::PageToMonoBitmap(page->image);
  int32_t components_found = 0;
  int32_t lines_found = 0;
  for (auto _ : state) {
    PageScan scan{};
    ComponentList components{};
    LineList lines{};
    const int32_t status = ExtractComponents(bitmap.get(), &lines, kMinSize, &components, &scan);
    benchmark::DoNotOptimize(status);
    components_found = components.count;
    lines_found = lines.count;
    FreeLineList(&lines);
    FreeComponentList(&components);
    RunTable runs = ScanRunTable(scan);
    FreeRunTable(&runs);
  }
  state.counters["components"] = components_found;
  state.counters["lines"] = lines_found;
  state.counters["pixels"] = benchmark::Counter(
      static_cast<double>(bitmap->width) * bitmap->height, benchmark::Counter::kIsIterationInvariantRate);
}

void RegisterAll() {
  for (const BenchPage& page : BenchPages()) {
    benchmark::RegisterBenchmark(("ExtractComponents/" + page.name).c_str(), BenchmarkExtraction,
                                 &page)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace
}  // namespace orvalo::bench

int main(int argc, char** argv) {
  return orvalo::bench::RunBenchmarks(argc, argv, orvalo::bench::RegisterAll);
}
