// The engine's stages in their literal form, one step of the algorithm at a
// time, kept as the reference that the engine's fast paths must match bit for
// bit.
#pragma once

#include <cstdint>

#include "components/line_building.h"
#include "components/run_table.h"
#include "core/rotation.h"
#include "layout/block_classification.h"
#include "layout/line_stacking.h"
#include "layout/page_blocks.h"
#include "layout/regions.h"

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

// The rectangle copied a byte at a time.
int32_t CopyBitmapRect(const MonoBitmap* source, MonoBitmap* destination, int32_t left,
                       int32_t top, int32_t width, int32_t height);
// Each run's region looked up through its component, line and cluster, into
// bitmaps already created.
void PaintBlockBitmaps(const RunTable& runs, const ComponentList& components,
                       const LineList& lines, const RegionList& regions, MonoBitmap* bitmaps);

// The orientation test's profiles through the block's run table.
int32_t ProjectionProfiles(const MonoBitmap* block, int32_t** row_profile,
                           int32_t** column_profile);

// Every pair of chains tested.
void JoinOverlappingChains(const LineGroup* chains, int32_t count, int32_t* labels);
// Every pair of segments of different lines tested.
void JoinTouchingSegments(const SegmentTable& table, int32_t* labels);
// Every pair of regions tested, both ways.
void JoinStackingRegions(const RegionList& regions, const SeparatorBoxList* separators,
                         double factor, int32_t* labels);
// The scores summed one ratio at a time.
double RobustCentre(const double* values, int32_t n);
// Every region looked at for each region's nearest one sharing columns.
LineSpacing MeasureLineSpacing(const RegionList& regions);
// Every region tested until a region's first overlap.
int32_t MergeOverlaps(RegionList* regions, LineList* lines, RegionList* merged);

}  // namespace orvalo::literal
