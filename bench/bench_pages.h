// The pages a benchmark runs on, per-page registration, the pixel rate, and
// the one main every benchmark shares.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "page_fixture.h"

namespace orvalo::bench {

// A page upright (turn 0) or turned a quarter clockwise (turn 90).
struct BenchPage {
  std::string name;  // the file's name without its extension
  int turn;
  testing::PageImage image;
};

// The pages read from the folder given with --pages=DIR (default: the shared
// page set), each upright and turned. Prints plainly and gives nothing when
// the folder is absent.
const std::vector<BenchPage>& BenchPages();

// Registers "<stage>/<page>/<turn>" for every page, timed in milliseconds.
using PageBenchmark = std::function<void(benchmark::State&, const BenchPage&)>;
void RegisterPerPage(const std::string& stage, const PageBenchmark& run);

// Reports the page's pixels per second beside the time.
void SetPixelRate(benchmark::State& state, const MonoBitmap& bitmap);

// Registers benchmarks through `register_all`, then runs them. Strips
// --pages=DIR from the arguments first.
int RunBenchmarks(int argc, char** argv, void (*register_all)());

}  // namespace orvalo::bench
