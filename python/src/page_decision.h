// One page's verdicts: the four-way turn from the orientation library and
// the engine's own verdict, whether the page lies on its side, both taken from
// the same 1-bit page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pixel_image.h"
#include "orvalo_orientation.h"

namespace orvalo::python {

struct PageDecision {
  OrvaloOrientationResult orientation{};
  bool on_side = false;  // the engine turned the page
};

// The page through Orvalo_Init, Orvalo_Run and Orvalo_GetPortretImage: the
// block the exports return, byte for byte. False with the engine's status
// text when Run fails.
bool RunEngineExports(const imaging::PixelImage& mono, std::vector<uint8_t>& result,
                      std::string& error);

// Both verdicts on a page made by PackPage. `min_confidence` as the
// orientation library takes it (negative: its own threshold).
bool DecidePage(const imaging::PixelImage& mono, double min_confidence, PageDecision& decision,
                std::string& error);

}  // namespace orvalo::python
