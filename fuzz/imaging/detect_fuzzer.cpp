// Content recognition: arbitrary bytes read with a format code taken from the
// first byte (mostly 0), through every signature test and every reader they
// pick, straight to 1 bit as the tool reads pages (the second page through
// the reader a multi-page file is kept open in), then whole with the
// operations the viewer runs on what was read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "cx_image.h"
#include "file_pages.h"
#include "fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvalo::imaging::fuzzing::SetUpOnce();
  if (size == 0) return 0;
  const std::span<const uint8_t> input(data, size);
  const uint32_t code = input[0] < 128 ? 0 : input[0] % orvalo::imaging::kFormatCodeCount;
  orvalo::imaging::FilePages pages(input.subspan(1), code);
  orvalo::imaging::PixelImage mono;
  uint32_t depth = 0;
  std::string error;
  if (pages.ReadMono(0, mono, depth, error) && mono.page_count > 1) {
    pages.ReadMono(1, mono, depth, error);
  }
  CxImage image;
  if (!image.Decode(input.subspan(1), code)) return 0;
  HGLOBAL block = image.CopyToHandle();
  CxImage back;
  back.CreateFromHANDLE(block);
  GlobalFree(block);
  image.DecreaseBpp(1, false, nullptr, 0);
  back.AlphaStrip();
  return 0;
}
