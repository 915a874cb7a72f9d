// The page decision: does the page lie on its side? The largest text block
// decides; a landscape page is turned by 270 degrees, any other copied.
#pragma once

#include <cstdint>

#include "layout/page_blocks.h"
#include "mono_bitmap.h"

namespace orvalo {

constexpr double LANDSCAPE_ANGLE = 270.0;

// Status 0 or 1 (memory). On failure the result record is left empty.
int32_t CorrectPageOrientation(const MonoBitmap* page, MonoBitmap* result);
int32_t IsPageLandscape(const MonoBitmap* page, bool* landscape);

// The vote over a block list: the first text block of the largest area
// decides. `deciding` receives its index, -1 when no block decides.
bool VotePageOrientation(const MonoBitmap* page, const PageBlockList* blocks,
                         int32_t* deciding);

// Turns (landscape) or copies the page into the empty result record.
int32_t TurnOrCopyPage(const MonoBitmap* page, bool landscape, MonoBitmap* result);

}  // namespace orvalo
