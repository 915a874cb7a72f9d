// One page's verdicts: the four-way turn from the orientation library and
// the engine's own verdict, whether the page lies on its side, with the layout
// blocks it rests on, both taken from the same 1-bit page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pixel_image.h"
#include "orvalo_orientation.h"

namespace orvalo::python {

// A layout block in pixels of the page as displayed (row 0 at the top), with
// the engine's edges: right exclusive, bottom inclusive.
struct EngineBlock {
  bool text = false;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct PageDecision {
  OrvaloOrientationResult orientation{};
  bool on_side = false;             // the engine turns the page
  std::vector<EngineBlock> blocks;  // only when asked for
  int32_t deciding_block = -1;      // index into blocks, -1 when no block decided
};

// The page through Orvalo_Init, Orvalo_Run and Orvalo_GetPortretImage: the
// block the exports return, byte for byte. False with the engine's status
// text when Run fails.
bool RunEngineExports(const imaging::PixelImage& mono, std::vector<uint8_t>& result,
                      std::string& error);

// Both verdicts on a page made by PackPage. `min_confidence` as the
// orientation library takes it (negative: its own threshold). The engine's
// verdict comes from its entry without the exports' lock, so that threads run
// it side by side.
bool DecidePage(const imaging::PixelImage& mono, double min_confidence, bool with_blocks,
                PageDecision& decision, std::string& error);

}  // namespace orvalo::python
