// One reader of the imaging kit on arbitrary bytes; ORVALO_FUZZ_DECODER names
// it. The first byte picks the page, so multi-page paths are reached too.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/format_codecs.h"
#include "fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvalo::imaging::fuzzing::SetUpOnce();
  if (size == 0) return 0;
  const std::span<const uint8_t> input(data, size);
  const uint32_t page = input[0] % 4;
  orvalo::imaging::PixelImage image;
  std::string error;
  orvalo::imaging::ORVALO_FUZZ_DECODER(input.subspan(1), page, image, error);
  return 0;
}
