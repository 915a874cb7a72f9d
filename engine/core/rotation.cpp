// Page rotation. The routine works backwards from the destination: each
// destination row is a straight line through the source, so it maps the row's
// two end pixels into the source, walks the digital line between them
// (Bresenham steps), notes where the walk passes between background and ink,
// and paints the ink runs into the destination row a run at a time. Only ink
// costs painting work; each row costs one walk.
#include "rotation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/allocation.h"
#include "base/mono_bitmap.h"
#include "base/pixel_words.h"
#include "base/status.h"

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

  // Straight steps before the next diagonal one; a walk without diagonal
  // steps (minor 0) is straight all the way.
  int64_t StraightSteps() const {
    if (error >= 0) return 0;
    if (minor == 0) return major;
    return (-error + 2 * minor - 1) / (2 * minor);
  }

  // Only while StraightSteps() >= count.
  void StepStraightTimes(int64_t count) {
    x += static_cast<int32_t>(straight_x * count);
    y += static_cast<int32_t>(straight_y * count);
    error += 2 * minor * count;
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

// Appends the walk index of every colour change to the list.
struct TransitionWriter {
  int32_t* list;
  int32_t n;
  int32_t state;  // the bit value of the last pixel read
};

// The points of a stretch lie on one row or one column, so where both ends
// are inside the source every point is, and the pixels can be read without
// a test each: down a column by a byte pointer and a fixed mask, along a row
// by a moving mask.
void ReadColumnPixels(const uint8_t* byte, int64_t step, uint8_t mask, int64_t index,
                      int64_t points, TransitionWriter* writer) {
  uint8_t state = writer->state != 0 ? mask : 0;
  for (int64_t j = 0; j < points; ++j, byte += step) {
    if ((*byte & mask) != state) {
      writer->list[writer->n++] = static_cast<int32_t>(index + j);
      state ^= mask;
    }
  }
  writer->state = state != 0 ? 1 : 0;
}

void ReadRowPixels(const uint8_t* row, int32_t x, int32_t step_x, int64_t index, int64_t points,
                   TransitionWriter* writer) {
  int32_t state = writer->state;
  for (int64_t j = 0; j < points; ++j, x += step_x) {
    if (((row[x >> 3] >> (7 - (x & 7))) & 1) != state) {
      writer->list[writer->n++] = static_cast<int32_t>(index + j);
      state ^= 1;
    }
  }
  writer->state = state;
}

// Reads `points` pixels of a line of bits from bit `start` on, 64 at a time:
// a word XOR-ed with itself shifted by one pixel has a bit set at every
// colour change.
void ReadBitRange(const uint8_t* bits, int64_t start, int64_t index, int64_t points,
                  TransitionWriter* writer) {
  constexpr int kWordPixels = 64;
  uint64_t previous = static_cast<uint64_t>(writer->state);
  for (int64_t done = 0; done < points; done += kWordPixels) {
    const int count = static_cast<int>(std::min<int64_t>(kWordPixels, points - done));
    const uint64_t word = LoadPixelWordAt(bits, start + done);
    uint64_t changes = word ^ ((word >> 1) | (previous << (kWordPixels - 1)));
    if (count < kWordPixels) changes &= ~uint64_t{0} << (kWordPixels - count);
    while (changes != 0) {
      const int lead = std::countl_zero(changes);
      writer->list[writer->n++] = static_cast<int32_t>(index + done + lead);
      changes ^= (uint64_t{1} << (kWordPixels - 1)) >> lead;
    }
    previous = (word >> (kWordPixels - count)) & 1;
  }
  writer->state = static_cast<int32_t>(previous);
}

// Reads `points` points of the walk from where it stands, all reached by
// straight steps, the first being point `index`.
void ReadStraightStretch(const RotationContext& context, const LineWalk& walk, int64_t index,
                         int64_t points, TransitionWriter* writer) {
  const int64_t end_x = walk.x + walk.straight_x * (points - 1);
  const int64_t end_y = walk.y + walk.straight_y * (points - 1);
  if (IsInside(context, walk.x, walk.y) && end_x >= 0 && end_x < context.source_width &&
      end_y >= 0 && end_y < context.source_height) {
    const uint8_t* row = context.source_row0 + static_cast<int64_t>(walk.y) * context.source_stride;
    if (walk.straight_x == 0 && walk.straight_y > 0 && context.columns != nullptr) {
      ReadBitRange(context.columns->Row(walk.x), walk.y, index, points, writer);
    } else if (walk.straight_x == 0) {
      ReadColumnPixels(row + walk.x / 8, walk.straight_y * int64_t{context.source_stride},
                       static_cast<uint8_t>(0x80 >> (walk.x % 8)), index, points, writer);
    } else {
      ReadRowPixels(row, walk.x, walk.straight_x, index, points, writer);
    }
    return;
  }
  LineWalk stretch = walk;
  for (int64_t j = 0; j < points; ++j) {
    if (SourceBit(context, stretch.x, stretch.y) != writer->state) {
      writer->list[writer->n++] = static_cast<int32_t>(index + j);
      writer->state = 1 - writer->state;
    }
    stretch.Step();
  }
}

int64_t WalkLength(SourcePoint p0, SourcePoint p1) { return LineWalk(p0, p1).major; }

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

  TransitionWriter writer{list, 1, 1 - context.ink_value};
  list[0] = 0;
  int64_t first = major + 1;
  for (int64_t i = 0; i <= major; ++i) {
    if (IsInside(context, walk.x, walk.y)) {
      first = i;
      break;
    }
    walk.Step();
  }
  for (int64_t i = first; i <= last;) {
    const int64_t points = std::min(walk.StraightSteps() + 1, last - i + 1);
    ReadStraightStretch(context, walk, i, points, &writer);
    i += points;
    if (i > last) break;
    walk.StepStraightTimes(points - 1);
    walk.Step();
  }
  list[writer.n++] = static_cast<int32_t>(first > last ? first : last + 1);
  return writer.n;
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

  // Steep lines walk down the source's columns: read them from a copy laid
  // out as rows.
  TransposedBits columns;
  if (std::fabs(context.sine) > std::fabs(context.cosine)) {
    if (TransposeBits(source_row0, source_stride, source_width, source_height, &columns) !=
        STATUS_OK) {
      return STATUS_NO_MEMORY;
    }
    context.columns = &columns;
  }

  const SourcePoint centre = MapToSource(context, destination_width / 2, destination_height / 2);
  context.offset_x = source_width / 2 - centre.x;
  context.offset_y = source_height / 2 - centre.y;

  // A row's list holds at most its walk length + 3 entries; size the one list
  // for the longest walk.
  int64_t longest = 0;
  for (int32_t y = 0; y < destination_height; ++y) {
    const int64_t length =
        WalkLength(MapToSource(context, 0, y), MapToSource(context, destination_width - 1, y));
    if (length > longest) longest = length;
  }
  ScratchArray<int32_t> list = AllocateScratch<int32_t>(longest + 3);
  if (!list) return STATUS_NO_MEMORY;

  for (int32_t y = 0; y < destination_height; ++y) {
    const SourcePoint p0 = MapToSource(context, 0, y);
    const SourcePoint p1 = MapToSource(context, destination_width - 1, y);
    const int32_t n = TraceSourceLine(context, p0, p1, list.get());
    if (n < 3) continue;
    for (int32_t j = 0; j < (n - 1) / 2; ++j) {
      FillRun(destination_row0, destination_stride, list[1 + 2 * j], list[2 + 2 * j], y, ink_value);
    }
  }
  return STATUS_OK;
}

}  // namespace orvalo
