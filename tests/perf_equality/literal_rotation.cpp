// The rotation's line walk as first written: one Bresenham step at a time,
// every point tested against the source before its pixel is read.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "literal_stages.h"

namespace orvalo::literal {

namespace {

// Turns a bitmap by walking, for each destination row, the matching line through the source and
// painting the ink runs found there. MapToSource gives the line's two ends, LineWalk steps between
// them, and TraceSourceLine records where the pixel value changes. RotateMonoBitmap must fill the
// context, sine and cosine before offsets, before any row is traced.
struct LineWalk {
  int32_t x, y;
  int32_t straight_x, straight_y;
  int32_t step_x, step_y;
  int64_t major, minor;
  int64_t error;

  LineWalk(SourcePoint from, SourcePoint to) : x(from.x), y(from.y) {
    const int64_t dx = static_cast<int64_t>(to.x) - from.x;
    const int64_t dy = static_cast<int64_t>(to.y) - from.y;
    step_x = dx < 0 ? -1 : 1;
    step_y = dy < 0 ? -1 : 1;
    if (std::llabs(dx) < std::llabs(dy)) {
      major = std::llabs(dy);
      minor = std::llabs(dx);
      straight_x = 0;
      straight_y = step_y;
    } else {
      major = std::llabs(dx);
      minor = std::llabs(dy);
      straight_x = step_x;
      straight_y = 0;
    }
    // The sign of error picks the next step. From (0,0) to (4,2) it starts at 0 and the walk
    // visits (1,1), (2,1), (3,2), (4,2), taking major steps in all.
    error = 2 * minor - major;
  }

  void Step() {
    if (error < 0) {
      x += straight_x;
      y += straight_y;
      error += 2 * minor;
    } else {
      x += step_x;
      y += step_y;
      error += 2 * minor - 2 * major;
    }
  }
};

bool IsInside(const RotationContext& context, int32_t x, int32_t y) {
  return x >= 0 && x < context.source_width && y >= 0 && y < context.source_height;
}

int32_t SourceBit(const RotationContext& context, int32_t x, int32_t y) {
  if (!IsInside(context, x, y)) return 1 - context.ink_value;
  const uint8_t* row = context.source_row0 + static_cast<int64_t>(y) * context.source_stride;
  // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
  return (row[x / 8] >> (7 - x % 8)) & 1;
}

}  // namespace

// The list is 0, then each position where the value changes, then a closing position, so ink runs
// start at odd indexes. It can need major + 3 entries.
int32_t TraceSourceLine(const RotationContext& context, SourcePoint p0, SourcePoint p1,
                        int32_t* list) {
  LineWalk walk(p0, p1);
  const int64_t major = walk.major;
  const int64_t last = major - StepsToInside(context, p1, p0) - 1;
  const int32_t background = 1 - context.ink_value;

  int32_t n = 0;
  list[n++] = 0;
  // Stays past the end if the walk never gets inside, so the reading loop is skipped and the list
  // is just 0 and major + 1.
  int64_t first = major + 1;
  int64_t i = 0;
  for (; i <= major; ++i) {
    if (IsInside(context, walk.x, walk.y)) {
      first = i;
      break;
    }
    walk.Step();
  }
  int32_t state = background;
  for (i = first; i <= last; ++i) {
    if (SourceBit(context, walk.x, walk.y) != state) {
      list[n++] = static_cast<int32_t>(i);
      state = 1 - state;
    }
    walk.Step();
  }
  list[n++] = static_cast<int32_t>(first > last ? first : last + 1);
  return n;
}

void RotateMonoBitmap(const MonoBitmap& source, MonoBitmap* destination, double angle) {
  RotationContext context{};
  context.source_height = source.height;
  context.source_width = source.width;
  context.source_stride = source.stride;
  context.source_row0 = source.row0;
  // One ink value serves for both reading the source and painting the destination.
  context.ink_value = 1 - destination->polarity;
  const double a = std::fabs(angle) < ROTATION_DEAD_ZONE ? 0.0 : angle;
  context.sine = std::sin(a * DEGREE_FACTOR);
  context.cosine = std::cos(a * DEGREE_FACTOR);
  // Mapped while the offsets are still 0; the differences then bring the two centres together. A
  // source width of 100 and a mapped x of 70 give an offset of -20.
  const SourcePoint centre = MapToSource(context, destination->width / 2, destination->height / 2);
  context.offset_x = source.width / 2 - centre.x;
  context.offset_y = source.height / 2 - centre.y;

  for (int32_t y = 0; y < destination->height; ++y) {
    const SourcePoint p0 = MapToSource(context, 0, y);
    const SourcePoint p1 = MapToSource(context, destination->width - 1, y);
    const int64_t length = std::max(std::llabs(int64_t{p1.x} - p0.x), std::llabs(int64_t{p1.y} - p0.y));
    std::vector<int32_t> list(static_cast<size_t>(length) + 3);
    const int32_t n = literal::TraceSourceLine(context, p0, p1, list.data());
    // Only ink is painted, so the destination must already hold background. With n = 3 the closing
    // position ends a run still open.
    for (int32_t j = 0; j < (n - 1) / 2; ++j) {
      FillRun(destination->row0, destination->stride, list[1 + 2 * j], list[2 + 2 * j], y,
              context.ink_value);
    }
  }
}

}  // namespace orvalo::literal
