// The cost of writing a turned page: an exact quarter turn of a 300-dpi A4
// page (2480 x 3508 pixels) at each depth, and a JPEG of that page turned in
// the compressed domain. A4 at 300 dpi is not a whole number of 16-pixel
// blocks high, so the 4:2:0 JPEG of the true size takes the re-encoding path;
// the same page cropped to 3504 rows shows the lossless transform.
#include <benchmark/benchmark.h>

#include "cx_image.h"
#include "file_turns.h"
#include "formats/image_writers.h"

namespace orvalo::bench {
namespace {

constexpr uint32_t kA4Width = 2480;
constexpr uint32_t kA4Height = 3508;
constexpr uint32_t kWholeBlockHeight = 3504;

// Text-like stripes over a soft background, so that JPEG has work to do.
CxImage Page(uint32_t height, uint32_t bpp) {
  CxImage image;
  image.Create(kA4Width, height, bpp);
  const uint32_t bytes = bpp == 1 ? image.GetStride() : kA4Width * bpp / 8;
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = image.GetPixels() + size_t{y} * image.GetStride();
    const bool ink_row = (y / 12) % 3 == 0;
    for (uint32_t i = 0; i < bytes; ++i) {
      row[i] = static_cast<uint8_t>(ink_row && (i / 7) % 2 == 0 ? 40 : 230 - (i + y) % 23);
    }
  }
  return image;
}

void BM_QuarterTurnA4(benchmark::State& state) {
  const CxImage page = Page(kA4Height, static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    CxImage turned = page;
    turned.RotateQuarter(1);
    benchmark::DoNotOptimize(turned.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kA4Width} * kA4Height);
}
BENCHMARK(BM_QuarterTurnA4)->Arg(1)->Arg(8)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

// The floor under a turn: copying the same page unturned.
void BM_CopyA4(benchmark::State& state) {
  const CxImage page = Page(kA4Height, static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    CxImage copy = page;
    benchmark::DoNotOptimize(copy.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kA4Width} * kA4Height);
}
BENCHMARK(BM_CopyA4)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_JpegTurnA4(benchmark::State& state) {
  const CxImage page = Page(static_cast<uint32_t>(state.range(0)), 24);
  std::vector<uint8_t> jpeg;
  std::string error;
  imaging::EncodeJpeg(page.Pixels(), jpeg, error);
  imaging::TurnedFile turned;
  for (auto _ : state) {
    imaging::TurnJpegFile(jpeg, 1, turned, error);
    benchmark::DoNotOptimize(turned.bytes.data());
  }
  state.counters["lossless"] = turned.lossless ? 1 : 0;
  state.SetItemsProcessed(state.iterations() * int64_t{kA4Width} * state.range(0));
}
BENCHMARK(BM_JpegTurnA4)->Arg(kWholeBlockHeight)->Arg(kA4Height)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalo::bench

BENCHMARK_MAIN();
