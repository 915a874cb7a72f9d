// Exact turns and mirror images of a page at its own depth: the eight ways a
// rectangle of pixels can be laid back onto a grid. Quarter turns write a
// turned page; the others undo the orientation tags of TIFF and EXIF, which
// may also mirror.
#pragma once

#include <cstdint>
#include <string>

#include "core/pixel_image.h"

namespace orvalo::imaging {

// One of the eight placements, as the way an output pixel finds its source:
// swap x and y first (transpose), then count x and/or y from the far edge.
struct Placement {
  bool transpose = false;
  bool flip_x = false;
  bool flip_y = false;

  friend bool operator==(const Placement&, const Placement&) = default;
};

// The placement of a turn by quarter turns clockwise (any integer; taken
// modulo 4).
Placement QuarterTurnPlacement(int turns_clockwise);
// The placement that shows a page stored with the TIFF/EXIF orientation tag
// (1 to 8) as displayed; values outside 1 to 8 count as 1.
Placement OrientationPlacement(uint16_t orientation);
// `first`, then `second`.
Placement ComposePlacements(const Placement& first, const Placement& second);

// `source` laid out by the placement into `placed`: every pixel moved exactly,
// palette, transparency and metadata kept, width and height and the
// resolutions swapped by a transpose. False (placed untouched) only when
// memory is refused.
bool PlacePixels(const PixelImage& source, const Placement& placement, PixelImage& placed,
                 std::string& error);

// The pixels as displayed: the orientation tag applied, and noted in the
// metadata (writers always write pages upright, without a tag). False (image unchanged) only when memory is refused.
bool ApplyOrientationTag(PixelImage& image, uint16_t orientation, std::string& error);

}  // namespace orvalo::imaging
