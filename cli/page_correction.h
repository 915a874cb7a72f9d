// The road of one page: read the page through the imaging kit straight to
// 1 bit ("Decrease Color Depth"; a JPEG band by band, never whole at full
// depth), and decide its turn from the 1-bit rows, by the four-way library
// or by the engine's one entry (which also gives the block list and its own
// corrected page). The rows cross between the kit and the engine as plain
// 1-bit rows, converted once at each end; the scan itself is written later
// from its file, at its own depth.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cx_image.h"
#include "options.h"

namespace orvalo::cli {

// A layout block in pixels of the page as displayed (row 0 at the top), with
// the engine's edges: right exclusive, bottom inclusive.
enum class BlockKind : int32_t { kOther, kText };

struct BlockReport {
  BlockKind kind = BlockKind::kOther;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// What decides a page, and whether the engine runs: it does for its own rule,
// for the block list and for its result page, and is spared otherwise.
struct DecisionSettings {
  Decision decision = Decision::kFourWay;
  double min_confidence = -1;  // negative: the four-way library's threshold
  bool run_engine = false;
  bool engine_page = false;  // the output is the engine's page, not the scan
};

DecisionSettings SettingsOf(const Options& options);

struct PageReport {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits_per_pixel = 0;  // as read, before the reduction to 1 bit
  Decision decision = Decision::kFourWay;
  int32_t turn = 0;       // degrees clockwise applied: 0, 90, 180 or 270
  bool decided = true;    // false: the four-way rule could not tell; kept
  double confidence = 0;  // the four-way rule's; 0 under the engine's rule
  bool engine_ran = false;
  bool landscape = false;  // the engine found the page on its side
  bool lossless = true;    // false: the output was decoded and encoded again
  uint32_t output_width = 0;
  uint32_t output_height = 0;
  std::vector<BlockReport> blocks;
  int32_t deciding_block = -1;  // index into blocks, -1 when no block decided
  double engine_ms = 0;         // from the 1-bit rows in to the 1-bit rows out
};

// A page as plain 1-bit rows: top row first, each row whole 32-bit words,
// pixel x in bit 7 - x % 8 of byte x / 8. This is the kit's own 1-bit layout
// and what page decisions read, so no side reorders or repacks it.
struct MonoRows {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride = 0;           // bytes per row, a multiple of 4
  bool ink_is_zero = true;       // bit value 0 is ink (palette entry 0 is black)
  const uint8_t* top = nullptr;  // height * stride bytes, borrowed
};

struct CorrectedPage {
  PageReport report;
  // The engine's result in the layout of MonoRows, output_width by
  // output_height; empty once dropped.
  std::vector<uint8_t> rows;
  uint32_t stride = 0;
  bool ink_is_zero = true;
  int32_t xdpi = 0;  // resolution for the result, 0 when the input had none
  int32_t ydpi = 0;
};

struct PageOutcome {
  uint32_t page_count = 0;  // pages of the file; 0 when it could not be read
  uint32_t format = 0;      // the kit's code of the format the file was read as
  std::string error;        // empty on success
  CorrectedPage page;
  // A file of one page is written by the worker that corrected it, so that
  // writing goes in parallel too; then its pixels do not travel further.
  bool written = false;
  std::string write_error;  // why that write failed
};

// A file's bytes read once for all its pages: a worker keeps the file it read
// last, so that each page of a long file costs the same however far in it is.
struct ScanFile {
  std::string path;
  std::vector<uint8_t> bytes;
  std::unique_ptr<imaging::FilePages> pages;  // over `bytes`
};

// Page `page_index` (0 first) of the file, read in the format its extension
// names (or recognised from its contents) and corrected; `scan` is read
// again only when it holds another file. Without `keep_pixels` the result's
// pixels are dropped after the report is made.
PageOutcome CorrectFilePage(ScanFile& scan, const std::string& path, uint32_t page_index,
                            const DecisionSettings& settings, bool keep_pixels);

// Decides a page from its 1-bit copy (`source_bpp`: its depth as read),
// which stays as it is. False with a reason when the four-way library or the
// engine fails.
bool CorrectPage(const imaging::PixelImage& mono, uint32_t source_bpp,
                 const DecisionSettings& settings, CorrectedPage& corrected, std::string& error);

// The engine's result page as an image ready to save, carrying the input's resolution.
bool CorrectedImage(const CorrectedPage& page, CxImage& image, std::string& error);

}  // namespace orvalo::cli
