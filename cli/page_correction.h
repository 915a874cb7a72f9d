// The road of one page, as the viewer walks it: read the page through the
// imaging kit, reduce it to 1 bit when it has more ("Decrease Color Depth"),
// hand it to the engine as a packed bitmap and take back the corrected page.
// The engine's steps are run one by one, exactly as its Run export chains
// them, so that the block list and the time spent come out of the same pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cx_image.h"

namespace orvalo::cli {

// A layout block in pixels of the page as displayed (row 0 at the top), with
// the engine's edges: right exclusive, bottom inclusive.
struct BlockReport {
  int32_t kind = 0;  // BLOCK_KIND_TEXT or BLOCK_KIND_OTHER
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct PageReport {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits_per_pixel = 0;  // as read, before the reduction to 1 bit
  bool landscape = false;       // the page lay on its side and was turned
  uint32_t output_width = 0;
  uint32_t output_height = 0;
  std::vector<BlockReport> blocks;
  int32_t deciding_block = -1;  // index into blocks, -1 when no block decided
  double engine_ms = 0;         // from the packed bitmap in to the packed bitmap out
};

struct CorrectedPage {
  PageReport report;
  std::vector<uint8_t> dib;  // the engine's result: a packed 1-bit bitmap
  int32_t xdpi = 0;          // resolution for the result, 0 when the input had none
  int32_t ydpi = 0;
};

struct PageOutcome {
  uint32_t page_count = 0;  // pages of the file; 0 when it could not be read
  std::string error;        // empty on success
  CorrectedPage page;
  // A file of one page is written by the worker that corrected it, so that
  // writing goes in parallel too; then its pixels do not travel further.
  bool written = false;
  std::string write_error;  // why that write failed
};

// Page `page_index` (0 first) of the file, read in the format its extension
// names (or recognised from its contents) and corrected. Without
// `keep_pixels` the result's pixels are dropped after the report is made.
PageOutcome CorrectFilePage(const std::string& path, uint32_t page_index, bool keep_pixels);

// Corrects a page already read; `page` is reduced to 1 bit on the way. False
// with a reason when the reduction, the exchange or the engine fails.
bool CorrectPage(CxImage& page, CorrectedPage& corrected, std::string& error);

// The result as an image ready to save, carrying the input's resolution.
bool CorrectedImage(const CorrectedPage& page, CxImage& image, std::string& error);

}  // namespace orvalo::cli
