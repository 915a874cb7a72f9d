// The page decision: does the page lie on its side? The largest text block
// decides; a landscape page is turned by 270 degrees, any other copied.
// CorrectPageOrientation is the one road through the engine: Orvalo_Run and
// every program of the project go through it.
#pragma once

#include <cstdint>

#include "base/mono_bitmap.h"
#include "layout/page_blocks.h"

namespace orvalo {

constexpr double LANDSCAPE_ANGLE = 270.0;

// What a run found on the way, for programs that show how a page was decided.
struct PageRunDetails {
  PageBlockList blocks;    // the page's layout blocks; the caller's: ReleasePageBlocks
  int32_t deciding_block;  // index into blocks, -1 when no block decided
  bool landscape;          // the page was turned
  double milliseconds;     // spent from the page in to the result out
};

// Segments the page, votes and turns or copies it into the empty result
// record. STATUS_OK or STATUS_NO_MEMORY (memory); on failure the result record is left empty
// and so is the details' block list. `details` may be null.
int32_t CorrectPageOrientation(const MonoBitmap* page, MonoBitmap* result,
                               PageRunDetails* details);

// The vote over a block list: the first text block of the largest area
// decides. `deciding` receives its index, -1 when no block decides.
bool VotePageOrientation(const MonoBitmap* page, const PageBlockList* blocks,
                         int32_t* deciding);

// Turns (landscape) or copies the page into the empty result record.
int32_t TurnOrCopyPage(const MonoBitmap* page, bool landscape, MonoBitmap* result);

}  // namespace orvalo
