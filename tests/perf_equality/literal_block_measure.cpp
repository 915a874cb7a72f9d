// The block measurements as first written. The classification's: every
// row's and every column's transition list made once and kept, rows a byte
// at a time, columns a pixel at a time, then two passes over the kept lists.
// The orientation test's profiles: from the block's run table, a column
// count raised for every ink pixel.
#include <array>
#include <cmath>
#include <cstring>

#include "base/allocation.h"
#include "components/run_table.h"
#include "components/transitions.h"
#include "literal_stages.h"

namespace orvalo::literal {

int32_t RowTransitions(const uint8_t* row, int32_t width, int32_t polarity, int32_t* list) {
  uint8_t state = polarity != 0 ? 0xFF : 0x00;
  int32_t base = -1;
  int32_t n = 0;
  list[n++] = 0;
  const int32_t whole_bytes = width / 8;
  for (int32_t k = 0; k < whole_bytes; ++k) {
    const ByteTransitionEntry& entry = ByteTransitions[row[k] ^ state];
    for (int i = 0; entry[i] != 0; ++i) list[n++] = base + entry[i];
    state ^= entry[9];
    base += 8;
  }
  const int32_t r = width % 8;
  uint8_t tail = state;
  if (r != 0) {
    const uint8_t kept = static_cast<uint8_t>(row[whole_bytes] & (0xFF << (8 - r)));
    tail = kept ^ state;
  }
  const ByteTransitionEntry& entry = ByteTransitions[tail];
  for (int i = 0; entry[i] != 0; ++i) list[n++] = base + entry[i];

  if (list[n - 1] != width) list[n++] = width;
  for (int i = 0; i < 3; ++i) list[n++] = width;
  return n;
}

namespace {

// Room first given to each line's list; a blank line needs 5 values.
constexpr int64_t kFirstValuesPerLine = 8;

// The transition lists of every row (or every column) of a block, kept one
// after another, each at its own length.
class LineLists {
 public:
  int32_t Start(int32_t line_count) {
    starts_ = AllocateScratch<int64_t>(static_cast<int64_t>(line_count) + 1);
    if (!starts_) return 1;
    return Grow(kFirstValuesPerLine * static_cast<int64_t>(line_count));
  }
  int32_t Append(const int32_t* list, int32_t n) {
    if (size_ + n > capacity_ && Grow(size_ + n) != 0) return 1;
    std::memcpy(values_.get() + size_, list, static_cast<size_t>(n) * sizeof(int32_t));
    size_ += n;
    starts_[++count_] = size_;
    return 0;
  }
  int32_t Count() const { return count_; }
  const int32_t* Line(int32_t k) const { return values_.get() + starts_[k]; }
  int32_t Length(int32_t k) const { return static_cast<int32_t>(starts_[k + 1] - starts_[k]); }

 private:
  int32_t Grow(int64_t needed) {
    const int64_t capacity = needed > 2 * capacity_ ? needed : 2 * capacity_;
    ScratchArray<int32_t> values = AllocateScratch<int32_t>(capacity);
    if (!values) return 1;
    if (size_ > 0) {
      std::memcpy(values.get(), values_.get(), static_cast<size_t>(size_) * sizeof(int32_t));
    }
    values_ = std::move(values);
    capacity_ = capacity;
    return 0;
  }

  ScratchArray<int64_t> starts_;
  ScratchArray<int32_t> values_;
  int64_t size_ = 0;
  int64_t capacity_ = 0;
  int32_t count_ = 0;
};

int32_t CollectRowLists(const MonoBitmap& bitmap, LineLists* lists) {
  ScratchArray<int32_t> scratch = AllocateScratch<int32_t>(TransitionListCapacity(bitmap.width));
  if (!scratch || lists->Start(bitmap.height) != 0) return 1;
  for (int32_t y = 0; y < bitmap.height; ++y) {
    const int32_t n =
        RowTransitions(RowAt(bitmap, y), bitmap.width, bitmap.polarity, scratch.get());
    if (lists->Append(scratch.get(), n) != 0) return 1;
  }
  return 0;
}

int32_t CollectColumnLists(const MonoBitmap& bitmap, LineLists* lists) {
  ScratchArray<int32_t> scratch = AllocateScratch<int32_t>(TransitionListCapacity(bitmap.height));
  if (!scratch || lists->Start(bitmap.width) != 0) return 1;
  for (int32_t x = 0; x < bitmap.width; ++x) {
    const int32_t n = ColumnTransitions(bitmap.row0, scratch.get(), bitmap.stride, bitmap.height, x,
                                        bitmap.polarity);
    if (lists->Append(scratch.get(), n) != 0) return 1;
  }
  return 0;
}

// Calls visit(start, end, ink) for every run of a transition list of n
// elements, background and ink alternating from a background run at 0 (empty,
// and skipped, when the line starts with ink). Returns the number of runs.
template <typename Visit>
int32_t VisitRuns(const int32_t* list, int32_t n, Visit visit) {
  int32_t runs = 0;
  for (int32_t k = 0; k <= n - 5; ++k) {
    if (k == 0 && list[1] == 0) continue;
    visit(list[k], list[k + 1], k % 2 == 1);
    ++runs;
  }
  return runs;
}

// The statistics of one class of runs (background or ink) along one
// direction. Position is the place along a line (x for rows), line the index
// of the line (y for rows).
struct ClassSums {
  int64_t runs = 0;
  int64_t pixels = 0;
  int64_t position_sum = 0;
  int64_t line_sum = 0;
  double squares = 0.0;       // V: sum of (length - mean)^2
  double position_dev = 0.0;  // DX: sum of |position - centre| per pixel
  double line_dev = 0.0;      // DY: sum of |line - centre| x length per run

  double Count() const { return static_cast<double>(runs) + 1.0; }
  double Pixels() const { return static_cast<double>(pixels) + 1.0; }
  double Mean() const { return Pixels() / Count(); }
  double Spread() const { return std::sqrt(squares) / Count(); }
  double PositionCentre() const { return static_cast<double>(position_sum) / Pixels(); }
  double LineCentre() const { return static_cast<double>(line_sum) / Pixels(); }
};

struct DirectionSums {
  ClassSums paper;
  ClassSums ink;
  int64_t runs = 0;            // R: runs of both classes in all lines
  double run_count_dev = 0.0;  // S: sum of |runs of the line - R / lines|
};

void CountRuns(const LineLists& lists, DirectionSums* sums) {
  for (int32_t k = 0; k < lists.Count(); ++k) {
    sums->runs += VisitRuns(lists.Line(k), lists.Length(k), [&](int32_t s, int32_t e, bool ink) {
      ClassSums& c = ink ? sums->ink : sums->paper;
      const int64_t length = e - s;
      ++c.runs;
      c.pixels += length;
      c.position_sum += (static_cast<int64_t>(s) + e - 1) * length / 2;
      c.line_sum += k * length;
    });
  }
}

// The second pass, once the means and centres are known; the deviations of
// positions and lines only when `deviations` is set.
void SpreadRuns(const LineLists& lists, bool deviations, DirectionSums* sums) {
  const std::array<double, 2> mean = {sums->paper.Mean(), sums->ink.Mean()};
  const std::array<double, 2> position_centre = {sums->paper.PositionCentre(),
                                                 sums->ink.PositionCentre()};
  const std::array<double, 2> line_centre = {sums->paper.LineCentre(), sums->ink.LineCentre()};
  const double runs_per_line = static_cast<double>(sums->runs) / lists.Count();
  for (int32_t k = 0; k < lists.Count(); ++k) {
    const int32_t runs =
        VisitRuns(lists.Line(k), lists.Length(k), [&](int32_t s, int32_t e, bool ink) {
          ClassSums& c = ink ? sums->ink : sums->paper;
          const int32_t length = e - s;
          const double t = length - mean[ink ? 1 : 0];
          c.squares += t * t;
          if (!deviations) return;
          c.line_dev += std::fabs(k - line_centre[ink ? 1 : 0]) * length;
          const double centre = position_centre[ink ? 1 : 0];
          for (int32_t x = s; x < e; ++x) c.position_dev += std::fabs(x - centre);
        });
    sums->run_count_dev += std::fabs(runs - runs_per_line);
  }
}

void FillFeatures(const DirectionSums& rows, const DirectionSums& columns, double h, double w,
                  BlockFeatures* f) {
  f->row_ink_mean = rows.ink.Mean() / w;
  f->row_paper_mean = rows.paper.Mean() / w;
  f->col_ink_mean = columns.ink.Mean() / h;
  f->col_paper_mean = columns.paper.Mean() / h;
  f->row_ink_spread = rows.ink.Spread();
  f->row_paper_spread = rows.paper.Spread();
  f->col_ink_spread = columns.ink.Spread();
  f->col_paper_spread = columns.paper.Spread();
  f->ink_centre_x = rows.ink.PositionCentre() / w;
  f->ink_centre_y = rows.ink.LineCentre() / h;
  f->paper_centre_x = rows.paper.PositionCentre() / w;
  f->paper_centre_y = rows.paper.LineCentre() / h;
  f->ink_dev_x = rows.ink.position_dev / rows.ink.Pixels();
  f->ink_dev_y = rows.ink.line_dev / rows.ink.Pixels();
  f->paper_dev_x = rows.paper.position_dev / rows.paper.Pixels();
  f->paper_dev_y = rows.paper.line_dev / rows.paper.Pixels();
  f->aspect = h / w;
  f->ink_share = rows.ink.Pixels() / (rows.paper.Pixels() + rows.ink.Pixels());
  f->height = h;
  f->width = w;
  f->row_runs = (static_cast<double>(rows.runs) / h) / w;
  f->row_runs_dev = rows.run_count_dev / w;
  f->col_runs = (static_cast<double>(columns.runs) / w) / h;
  f->col_runs_dev = columns.run_count_dev / h;
}

}  // namespace

int32_t MeasureBlock(const MonoBitmap* bitmap, BlockFeatures* features) {
  *features = BlockFeatures{};
  DirectionSums rows;
  DirectionSums columns;
  {
    LineLists lists;
    if (CollectRowLists(*bitmap, &lists) != 0) return 1;
    CountRuns(lists, &rows);
    SpreadRuns(lists, true, &rows);
  }
  {
    LineLists lists;
    if (CollectColumnLists(*bitmap, &lists) != 0) return 1;
    CountRuns(lists, &columns);
    SpreadRuns(lists, false, &columns);
  }
  FillFeatures(rows, columns, bitmap->height, bitmap->width, features);
  return 0;
}


int32_t ProjectionProfiles(const MonoBitmap* block, int32_t** row_profile,
                           int32_t** column_profile) {
  ScratchArray<int32_t> rows = AllocateScratch<int32_t>(block->height);
  ScratchArray<int32_t> columns = AllocateScratch<int32_t>(block->width);
  if (!rows || !columns) return 1;

  RunTable table{};
  int32_t total = 0;
  const int32_t status = BuildRunTable(block->height, block->width, block->stride,
                                       block->polarity, block->row0, &table, &total);
  if (status != 0) return status;
  for (int32_t y = 0; y < table.row_count; ++y) {
    const RowRuns& row = table.rows[y];
    for (int32_t j = 0; j < row.run_count; ++j) {
      const InkRun& run = row.runs[j];
      rows[y] += run.end - run.start;
      for (int32_t x = run.start; x < run.end; ++x) ++columns[x];
    }
  }
  FreeRunTable(&table);
  *row_profile = rows.release();
  *column_profile = columns.release();
  return 0;
}

}  // namespace orvalo::literal
