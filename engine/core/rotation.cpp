// Page rotation. The routine works backwards from the destination: each
// destination row is a straight line through the source, so it maps the row's
// two end pixels into the source, walks the digital line between them
// (Bresenham steps), notes where the walk passes between background and ink,
// and paints the ink runs into the destination row a run at a time. Only ink
// costs painting work; each row costs one walk.
#include "rotation.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "allocation.h"
#include "mono_bitmap.h"

namespace orvalo {

namespace {

int32_t TruncateToInt32(double value) {
  constexpr double kLowest = std::numeric_limits<int32_t>::min();
  constexpr double kHighest = std::numeric_limits<int32_t>::max();
  if (!(value > kLowest)) return std::numeric_limits<int32_t>::min();
  if (!(value < kHighest)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// One Bresenham walk: the point after each step, straight or diagonal.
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
  return (row[x / 8] >> (7 - x % 8)) & 1;
}

int64_t WalkLength(SourcePoint p0, SourcePoint p1) {
  return LineWalk(p0, p1).major;
}

}  // namespace

void RotatedSize(int32_t width, int32_t height, int32_t* new_width, int32_t* new_height,
                 double angle) {
  const double theta = angle * DEGREE_FACTOR;
  const double c = std::fabs(std::cos(theta));
  const double s = std::fabs(std::sin(theta));
  const double h = static_cast<double>(height) * c + static_cast<double>(width) * s;
  const double w = static_cast<double>(width) * c + static_cast<double>(height) * s;
  *new_height = TruncateToInt32(std::ceil(h));
  *new_width = TruncateToInt32(std::ceil(w));
}

SourcePoint MapToSource(const RotationContext& context, int32_t x, int32_t y) {
  const double dx = static_cast<double>(x);
  const double dy = static_cast<double>(y);
  const double sx = (dx * context.cosine + dy * context.sine) + context.offset_x;
  const double sy = (dy * context.cosine - dx * context.sine) + context.offset_y;
  return SourcePoint{TruncateToInt32(sx), TruncateToInt32(sy)};
}

int32_t StepsToInside(const RotationContext& context, SourcePoint q0, SourcePoint q1) {
  LineWalk walk(q0, q1);
  for (int64_t i = 0; i <= walk.major; ++i) {
    if (IsInside(context, walk.x, walk.y)) return static_cast<int32_t>(i);
    walk.Step();
  }
  return static_cast<int32_t>(walk.major + 1);
}

int32_t TraceSourceLine(const RotationContext& context, SourcePoint p0, SourcePoint p1,
                        int32_t* list) {
  LineWalk walk(p0, p1);
  const int64_t major = walk.major;
  // The walk from the far end does not retrace the same pixels, so it stops
  // one step short of the last inside point found from there.
  const int64_t last = major - StepsToInside(context, p1, p0) - 1;
  const int32_t background = 1 - context.ink_value;

  int32_t n = 0;
  list[n++] = 0;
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

int32_t RotateMonoBitmap(int32_t source_height, int32_t source_width, int32_t source_stride,
                         const uint8_t* source_row0, int32_t destination_height,
                         int32_t destination_width, int32_t destination_stride,
                         uint8_t* destination_row0, double angle, int32_t ink_value) {
  RotationContext context{};
  context.source_height = source_height;
  context.source_width = source_width;
  context.source_stride = source_stride;
  context.source_row0 = source_row0;
  context.ink_value = ink_value;
  const double a = std::fabs(angle) < ROTATION_DEAD_ZONE ? 0.0 : angle;
  const double theta = a * DEGREE_FACTOR;
  context.sine = std::sin(theta);
  context.cosine = std::cos(theta);

  const SourcePoint centre = MapToSource(context, destination_width / 2, destination_height / 2);
  context.offset_x = source_width / 2 - centre.x;
  context.offset_y = source_height / 2 - centre.y;

  // A row's list holds at most its walk length + 3 entries; size the one list
  // for the longest walk.
  int64_t longest = 0;
  for (int32_t y = 0; y < destination_height; ++y) {
    const int64_t length = WalkLength(MapToSource(context, 0, y),
                                      MapToSource(context, destination_width - 1, y));
    if (length > longest) longest = length;
  }
  ScratchArray<int32_t> list = AllocateScratch<int32_t>(longest + 3);
  if (!list) return 1;

  for (int32_t y = 0; y < destination_height; ++y) {
    const SourcePoint p0 = MapToSource(context, 0, y);
    const SourcePoint p1 = MapToSource(context, destination_width - 1, y);
    const int32_t n = TraceSourceLine(context, p0, p1, list.get());
    if (n < 3) continue;
    for (int32_t j = 0; j < (n - 1) / 2; ++j) {
      FillRun(destination_row0, destination_stride, list[1 + 2 * j], list[2 + 2 * j], y,
              ink_value);
    }
  }
  return 0;
}

}  // namespace orvalo
