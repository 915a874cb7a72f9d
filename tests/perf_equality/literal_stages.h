// The engine's stages in their literal form, one step of the algorithm at a
// time, kept as the reference that the engine's fast paths must match bit for
// bit.
#pragma once

#include <cstdint>

#include "core/rotation.h"
#include "layout/block_classification.h"

namespace orvalo::literal {

// The walk read one point at a time, each point tested against the source.
int32_t TraceSourceLine(const RotationContext& context, SourcePoint p0, SourcePoint p1,
                        int32_t* list);

// The whole turn through the literal walk, painted as the engine paints.
void RotateMonoBitmap(const MonoBitmap& source, MonoBitmap* destination, double angle);

// A row a byte at a time, every byte looked up.
int32_t RowTransitions(const uint8_t* row, int32_t width, int32_t polarity, int32_t* list);

// The block measurement with every line's list kept, columns read a pixel
// at a time.
int32_t MeasureBlock(const MonoBitmap* bitmap, BlockFeatures* features);

}  // namespace orvalo::literal
