// Page rotation by any angle, painted backwards from the destination.
#pragma once

#include <cstdint>

#include "base/transposed_bits.h"

namespace orvalo {

// Radians per degree as the engine uses it (not pi / 180: the difference
// shapes the 270-degree result, which is one pixel larger each way).
constexpr double DEGREE_FACTOR = 0.01745329222222;
// RotateMonoBitmap treats |angle| below this as 0; RotatedSize does not.
constexpr double ROTATION_DEAD_ZONE = 0.3;

struct SourcePoint {
  int32_t x;
  int32_t y;
};

// The working state of one rotation.
struct RotationContext {
  int32_t source_height;
  int32_t source_width;
  int32_t source_stride;
  const uint8_t* source_row0;
  int32_t ink_value;
  double sine;
  double cosine;
  int32_t offset_x;
  int32_t offset_y;
  // The source's columns as rows, or null: where present, a walk down a
  // column in the direction of growing rows reads it a word at a time.
  const TransposedBits* columns;
};

// Sizes that do not fit 32 bits are saturated to INT32_MAX, which no bitmap
// can be created with.
void RotatedSize(int32_t width, int32_t height, int32_t* new_width, int32_t* new_height,
                 double angle);

// Paints the turned source into a destination whose pixels are all
// background. Returns 1 when the transition scratch cannot be had (the
// destination then stays background), else 0.
int32_t RotateMonoBitmap(int32_t source_height, int32_t source_width, int32_t source_stride,
                         const uint8_t* source_row0, int32_t destination_height,
                         int32_t destination_width, int32_t destination_stride,
                         uint8_t* destination_row0, double angle, int32_t ink_value);

SourcePoint MapToSource(const RotationContext& context, int32_t x, int32_t y);

// Writes the transition list of the walk from p0 to p1 into list, which has
// room for (walk length + 3) entries, and returns the entry count.
int32_t TraceSourceLine(const RotationContext& context, SourcePoint p0, SourcePoint p1,
                        int32_t* list);

int32_t StepsToInside(const RotationContext& context, SourcePoint q0, SourcePoint q1);

}  // namespace orvalo
