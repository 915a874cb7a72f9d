// The pages a benchmark runs on, and the one main every benchmark shares.
#pragma once

#include <string>
#include <vector>

#include "page_fixture.h"

namespace orvalo::bench {

struct BenchPage {
  std::string name;
  testing::PageImage image;
};

// The pages read from the folder given with --pages=DIR (default: the shared
// page set). Prints plainly and gives nothing when the folder is absent.
const std::vector<BenchPage>& BenchPages();

// Registers benchmarks per page through `register_all`, then runs them.
// Strips --pages=DIR from the arguments first.
int RunBenchmarks(int argc, char** argv, void (*register_all)());

}  // namespace orvalo::bench
