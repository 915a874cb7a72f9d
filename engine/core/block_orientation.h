// The orientation test of one block: do its text lines run across the rows or
// down the columns?
#pragma once

#include <cstdint>

#include "base/mono_bitmap.h"

namespace orvalo {

constexpr int32_t ORIENT_UNDECIDED = 0;
constexpr int32_t ORIENT_LANDSCAPE = 1;  // text runs down the columns
constexpr int32_t ORIENT_PORTRAIT = 2;

// A ratio below this says the row profile moves in smaller steps than the
// column profile: the block lies on its side.
constexpr double LANDSCAPE_RATIO_BELOW = 0.99;
constexpr double PORTRAIT_RATIO_ABOVE = 1.0;

// STATUS_OK, or STATUS_NO_MEMORY when memory runs out (the verdict is then ORIENT_UNDECIDED).
int32_t TestBlockOrientation(const MonoBitmap* page, int32_t left, int32_t top, int32_t width,
                             int32_t height, int32_t* verdict);
int32_t BlockVerdict(const MonoBitmap* block, int32_t* verdict);
int32_t ProfileRatio(const MonoBitmap* block, double* ratio);

// Both profiles newly allocated (AllocateArray) and owned by the caller.
int32_t ProjectionProfiles(const MonoBitmap* block, int32_t** row_profile,
                           int32_t** column_profile);
double ProfileRoughness(const int32_t* values, int32_t count);

// The verdict a ratio gives.
int32_t VerdictOfRatio(double ratio);

}  // namespace orvalo
