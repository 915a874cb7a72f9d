/*
 * Parses the page folder out of the command line, loads its pages once and turns them into
 * registered benchmarks. RunBenchmarks stores the folder before the first BenchPages call, because
 * that call reads the folder and fixes the list for the rest of the process. RegisterPerPage and
 * the running benchmarks then share this one list.
 */
#include "bench_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace orvalo::bench {

namespace {

constexpr int kQuarterTurn = 90;

std::string& PagesFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

const std::vector<BenchPage>& BenchPages() {
  static const std::vector<BenchPage> pages = [] {
    std::vector<BenchPage> loaded;
    std::error_code error;
    if (!std::filesystem::is_directory(PagesFolder(), error)) {
      std::fprintf(stderr, "No page folder at %s: give one with --pages=DIR.\n",
                   PagesFolder().c_str());
      return loaded;
    }
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(PagesFolder(), error)) {
      if (entry.path().extension() == ".pbm") paths.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting keeps benchmark order the same from run
    // to run.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
      testing::PageImage image = testing::LoadPbmPage(path.string());
      if (image.width == 0) {
        std::fprintf(stderr, "Skipping %s: not a binary PBM page.\n", path.c_str());
        continue;
      }
      loaded.push_back(BenchPage{path.stem().string(), 0, image});
      // Each file gives two entries of one name: a.pbm becomes a/0 and a/90 under a stage.
      loaded.push_back(
          BenchPage{path.stem().string(), kQuarterTurn, testing::TurnClockwise(image, kQuarterTurn)});
    }
    if (loaded.empty()) std::fprintf(stderr, "No binary PBM pages in %s.\n", PagesFolder().c_str());
    return loaded;
  }();
  return pages;
}

void RegisterPerPage(const std::string& stage, const PageBenchmark& run) {
  for (const BenchPage& page : BenchPages()) {
    const std::string name = stage + "/" + page.name + "/" + std::to_string(page.turn);
    // The callback is copied, but the page is held by reference, which stays valid because the
    // static list never changes after loading.
    benchmark::RegisterBenchmark(name.c_str(),
                                 [run, &page](benchmark::State& state) { run(state, page); })
        ->Unit(benchmark::kMillisecond);
  }
}

void SetPixelRate(benchmark::State& state, const MonoBitmap& bitmap) {
  // The cast comes first, so the product is computed in floating point: 2000 by 3000 gives
  // 6,000,000 pixels per iteration.
  state.counters["pixels"] = benchmark::Counter(static_cast<double>(bitmap.width) * bitmap.height,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

int RunBenchmarks(int argc, char** argv, void (*register_all)()) {
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pages=", 8) == 0) {
      PagesFolder() = argv[i] + 8;
    } else {
      arguments.push_back(argv[i]);
    }
  }
  if (PagesFolder().empty()) {
    std::fprintf(stderr, "Give a folder of binary PBM pages with --pages=DIR.\n");
    return 2;
  }
  // Loads the pages before any registration; exit code 1 means no usable page, 2 no folder.
  if (BenchPages().empty()) return 1;
  int count = static_cast<int>(arguments.size());
  // Initialize takes out the flags it recognises and lowers the count.
  benchmark::Initialize(&count, arguments.data());
  register_all();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace orvalo::bench
