// The imaging kit on a real 300-dpi page (about A4): reading it as a 1-bit
// CCITT Group 4 TIFF and as a 24-bit PNG of the same size, reducing the
// 24-bit page to 1 bit, and saving the 1-bit page as Group 4 TIFF. The input
// files are made from the page when the benchmark starts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "cx_image.h"

namespace orvalo::bench {
namespace {

// A page of about A4 at 300 dpi; any page serves when it is missing.
constexpr const char* kPreferredPage = "lept_feyn";
constexpr int32_t kPageDpi = 300;

struct PageFiles {
  std::string name;
  CxImage mono;
  CxImage colour;
  std::vector<uint8_t> tiff;
  std::vector<uint8_t> png;
  std::string folder;
};

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

CxImage MonoFrom(const testing::PageImage& page) {
  CxImage image;
  image.Create(static_cast<uint32_t>(page.width), static_cast<uint32_t>(page.height), 1);
  image.SetXDPI(kPageDpi);
  image.SetYDPI(kPageDpi);
  for (int32_t y = 0; y < page.height; ++y) {
    uint8_t* row = image.GetPixels() + static_cast<size_t>(y) * image.GetStride();
    const uint8_t* in = page.bits.data() + static_cast<size_t>(y) * page.RowBytes();
    // The page's set bits are black; the kit's palette has black at 0.
    for (int32_t i = 0; i < page.RowBytes(); ++i) row[i] = static_cast<uint8_t>(~in[i]);
  }
  return image;
}

// Dark blue ink on cream paper: a colour scan of the same page.
CxImage ColourFrom(const CxImage& mono) {
  CxImage image;
  image.Create(mono.GetWidth(), mono.GetHeight(), 24);
  image.SetXDPI(kPageDpi);
  image.SetYDPI(kPageDpi);
  for (uint32_t y = 0; y < mono.GetHeight(); ++y) {
    uint8_t* row = image.GetPixels() + static_cast<size_t>(y) * image.GetStride();
    for (uint32_t x = 0; x < mono.GetWidth(); ++x) {
      const bool paper = mono.GetPixelColor(x, y).red != 0;
      row[x * 3] = paper ? 220 : 90;
      row[x * 3 + 1] = paper ? 240 : 30;
      row[x * 3 + 2] = paper ? 250 : 20;
    }
  }
  return image;
}

const PageFiles* Files() {
  static PageFiles* files = []() -> PageFiles* {
    const std::vector<BenchPage>& pages = BenchPages();
    if (pages.empty()) return nullptr;
    const auto preferred = std::find_if(pages.begin(), pages.end(),
                                        [](const BenchPage& p) { return p.name == kPreferredPage; });
    const BenchPage& page = preferred != pages.end() ? *preferred : pages.front();
    auto* made = new PageFiles{page.name, MonoFrom(page.image), CxImage(), {}, {}, {}};
    made->colour = ColourFrom(made->mono);
    std::string folder = (std::filesystem::temp_directory_path() / "orvalo-imaging-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return nullptr;
    made->folder = folder;
    made->mono.Save(folder + "/page.tif");
    made->colour.Save(folder + "/page.png");
    made->tiff = ReadAll(folder + "/page.tif");
    made->png = ReadAll(folder + "/page.png");
    return made;
  }();
  return files;
}

void ReadTiffGroup4(benchmark::State& state) {
  for (auto _ : state) {
    CxImage image;
    benchmark::DoNotOptimize(image.Decode(Files()->tiff, 6));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Files()->tiff.size()));
}

void ReadPng24(benchmark::State& state) {
  for (auto _ : state) {
    CxImage image;
    benchmark::DoNotOptimize(image.Decode(Files()->png, 4));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Files()->png.size()));
}

void DecreaseBppOfColourPage(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CxImage image(Files()->colour);
    state.ResumeTiming();
    benchmark::DoNotOptimize(image.DecreaseBpp(1, false, nullptr, 0));
  }
}

void SaveTiffGroup4(benchmark::State& state) {
  CxImage image(Files()->mono);
  const std::string path = Files()->folder + "/saved.tif";
  for (auto _ : state) benchmark::DoNotOptimize(image.Save(path));
}

void RegisterAll() {
  const PageFiles* files = Files();
  if (files == nullptr) return;
  const std::string page = "/" + files->name + "_" + std::to_string(files->mono.GetWidth()) + "x" +
                           std::to_string(files->mono.GetHeight());
  benchmark::RegisterBenchmark(("ReadTiffGroup4" + page).c_str(), ReadTiffGroup4)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("ReadPng24" + page).c_str(), ReadPng24)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("DecreaseBpp24To1" + page).c_str(), DecreaseBppOfColourPage)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SaveTiffGroup4" + page).c_str(), SaveTiffGroup4)->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace orvalo::bench

int main(int argc, char** argv) {
  const int result = orvalo::bench::RunBenchmarks(argc, argv, orvalo::bench::RegisterAll);
  if (const orvalo::bench::PageFiles* files = orvalo::bench::Files()) {
    std::error_code ignored;
    std::filesystem::remove_all(files->folder, ignored);
  }
  return result;
}
