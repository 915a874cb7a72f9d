// The engine end to end and its last step on real 300-dpi pages, upright and
// turned: Orvalo_Run through the exports on a packed bitmap block (input
// conversion, segmentation, block tests, turn or copy), and the 270-degree
// turn of a whole page that a page lying on its side gets.
#include <benchmark/benchmark.h>

#include "Orvalo.h"
#include "bench_pages.h"
#include "core/page_decision.h"

namespace orvalo::bench {
namespace {

void BenchmarkRun(benchmark::State& state, const BenchPage& page) {
  HGLOBAL input = testing::PageToDib(page.image);
  EngineInstance* engine = Orvalo_Init();
  if (input == nullptr || engine == nullptr) {
    state.SkipWithError("no memory for the input block or the instance");
  } else {
    for (auto _ : state) benchmark::DoNotOptimize(Orvalo_Run(engine, input));
    state.counters["pages"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  }
  Orvalo_Done(engine);
  GlobalFree(input);
}

void BenchmarkTurn(benchmark::State& state, const BenchPage& page) {
  const testing::OwnedBitmap bitmap = testing::PageToMonoBitmap(page.image);
  for (auto _ : state) {
    MonoBitmap turned{};
    benchmark::DoNotOptimize(TurnOrCopyPage(bitmap.get(), true, &turned));
    ReleaseMonoBitmap(&turned);
  }
  SetPixelRate(state, *bitmap.get());
}

void RegisterAll() {
  RegisterPerPage("Orvalo_Run", BenchmarkRun);
  RegisterPerPage("RotateMonoBitmap", BenchmarkTurn);
}

}  // namespace
}  // namespace orvalo::bench

int main(int argc, char** argv) {
  return orvalo::bench::RunBenchmarks(argc, argv, orvalo::bench::RegisterAll);
}
