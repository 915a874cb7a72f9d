// The kit's own work on files it turns without decoding: the JPEG marker walk
// (EXIF orientation, quantisation tables, header carried to a re-encoded
// file) and the strict PDF opening, page facts and /Rotate rewrite. The first
// byte picks the format and the turn.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/pdf_structure.h"
#include "file_turns.h"
#include "fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvalo::imaging::fuzzing::SetUpOnce();
  if (size == 0) return 0;
  const std::span<const uint8_t> input(data + 1, size - 1);
  const int turns = data[0] >> 1;
  std::string error;
  if ((data[0] & 1) == 0) {
    orvalo::imaging::TurnedFile turned;
    orvalo::imaging::TurnJpegFile(input, turns, turned, error);
    return 0;
  }
  std::vector<orvalo::imaging::PdfPageFacts> pages;
  if (!orvalo::imaging::ReadPdfPages(input.data(), input.size(), pages, error)) return 0;
  for (const auto& page : pages) orvalo::imaging::ScanResolution(page, 300);
  const std::vector<int> page_turns(pages.size(), turns);
  std::vector<uint8_t> out;
  orvalo::imaging::TurnPdfPages(input, page_turns, out, error);
  return 0;
}
