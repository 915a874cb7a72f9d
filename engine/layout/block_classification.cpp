// Block classification. A block of text, read along its rows and along its
// columns, breaks into many short ink runs separated by short gaps, with ink
// covering a modest share of it; solid ink, ruling lines, halftone and
// pictures break the pattern in one way or another. MeasureBlock reads every
// row and every column of the block's bitmap as alternating background and
// ink runs and gathers their counts, mean lengths, spreads, centres and
// deviations; ClassifyBlock rejects a block as text when all the conditions of
// any one fixed rule hold. Counts and pixel totals start at 1 so that every
// quotient stays defined for a class without runs.
#include "block_classification.h"

#include <array>
#include <cmath>

#include "base/allocation.h"
#include "base/status.h"
#include "base/transposed_bits.h"
#include "deviation_sum.h"
#include "line_lists.h"
#include "page_blocks.h"

namespace orvalo {

namespace {

// Blocks under this size on both sides are always text.
constexpr double kSmallBlockSide = 20.0;

enum class Compare { kBelow, kAbove, kAtMost, kAtLeast };

struct Condition {
  double BlockFeatures::*feature;
  Compare compare;
  double limit;
};

// A rule rejects a block when every one of its conditions holds; unused
// condition slots have no feature.
using Rule = std::array<Condition, 4>;

constexpr std::array<Rule, 7> kRejectionRules = {{
    {{{&BlockFeatures::col_runs, Compare::kBelow, 0.11},
      {&BlockFeatures::col_runs_dev, Compare::kAbove, 60.0},
      {&BlockFeatures::row_ink_mean, Compare::kBelow, 0.0038},
      {&BlockFeatures::row_paper_mean, Compare::kBelow, 0.0042}}},
    {{{&BlockFeatures::row_ink_mean, Compare::kBelow, 0.01},
      {&BlockFeatures::col_ink_mean, Compare::kBelow, 0.01},
      {&BlockFeatures::row_ink_spread, Compare::kBelow, 0.01},
      {&BlockFeatures::col_ink_spread, Compare::kBelow, 0.01}}},
    {{{&BlockFeatures::row_runs, Compare::kAbove, 0.3},
      {&BlockFeatures::col_runs, Compare::kAbove, 0.3},
      {&BlockFeatures::ink_share, Compare::kAbove, 0.25},
      {&BlockFeatures::height, Compare::kAbove, 20.0}}},
    {{{&BlockFeatures::ink_share, Compare::kAbove, 0.8},
      {&BlockFeatures::aspect, Compare::kBelow, 20.0}}},
    {{{&BlockFeatures::row_ink_mean, Compare::kBelow, 0.00116216},
      {&BlockFeatures::row_paper_mean, Compare::kBelow, 0.02602}}},
    {{{&BlockFeatures::row_paper_mean, Compare::kAbove, 0.835009},
      {&BlockFeatures::col_ink_mean, Compare::kAtMost, 0.03062},
      {&BlockFeatures::ink_dev_x, Compare::kAbove, 29.2913}}},
    {{{&BlockFeatures::col_runs, Compare::kAbove, 0.330273},
      {&BlockFeatures::row_runs, Compare::kAtLeast, 0.332671},
      {&BlockFeatures::row_ink_mean, Compare::kBelow, 0.0014565},
      {&BlockFeatures::row_paper_mean, Compare::kBelow, 0.002913}}},
}};

bool ConditionHolds(const BlockFeatures& features, const Condition& condition) {
  if (condition.feature == nullptr) return true;
  const double value = features.*condition.feature;
  switch (condition.compare) {
    case Compare::kBelow:
      return value < condition.limit;
    case Compare::kAbove:
      return value > condition.limit;
    case Compare::kAtMost:
      return value <= condition.limit;
    case Compare::kAtLeast:
      return value >= condition.limit;
  }
  return false;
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
  double position_dev = 0.0;  // DX: sum of |position - centre| per pixel, in order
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

// The first pass: counts, pixel totals and the sums for the centres.
// STATUS_OK, or STATUS_NO_MEMORY when memory runs out.
int32_t CountRuns(LineLists* lists, DirectionSums* sums) {
  return lists->ForEach([&](int32_t k, const int32_t* list, int32_t n) {
    sums->runs += VisitRuns(list, n, [&](int32_t s, int32_t e, bool ink) {
      ClassSums& c = ink ? sums->ink : sums->paper;
      const int64_t length = e - s;
      ++c.runs;
      c.pixels += length;
      c.position_sum += (static_cast<int64_t>(s) + e - 1) * length / 2;
      c.line_sum += k * length;
    });
  });
}

// The second pass, once the means and centres are known. The deviations of
// lines, and those of positions into `positions` (paper, ink), only when
// `positions` is given. STATUS_OK, or STATUS_NO_MEMORY when memory runs out.
int32_t SpreadRuns(LineLists* lists, const std::array<DeviationSum*, 2>* positions,
                   DirectionSums* sums) {
  const std::array<double, 2> mean = {sums->paper.Mean(), sums->ink.Mean()};
  const std::array<double, 2> line_centre = {sums->paper.LineCentre(), sums->ink.LineCentre()};
  const double runs_per_line = static_cast<double>(sums->runs) / lists->Count();
  return lists->ForEach([&](int32_t k, const int32_t* list, int32_t n) {
    const int32_t runs = VisitRuns(list, n, [&](int32_t s, int32_t e, bool ink) {
      ClassSums& c = ink ? sums->ink : sums->paper;
      const int32_t length = e - s;
      const double t = length - mean[ink ? 1 : 0];
      c.squares += t * t;
      if (positions == nullptr) return;
      c.line_dev += std::fabs(k - line_centre[ink ? 1 : 0]) * length;
      (*positions)[ink ? 1 : 0]->AddRun(s, e);
    });
    sums->run_count_dev += std::fabs(runs - runs_per_line);
  });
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

// The row pass and the column pass: each reads its lines twice, once for the
// counts and once, with the means and centres known, for the spreads.
int32_t MeasureRows(const MonoBitmap& bitmap, DirectionSums* rows) {
  LineLists lists(bitmap.row0, bitmap.stride, bitmap.height, bitmap.width, bitmap.polarity);
  int32_t status = lists.Start();
  if (status == STATUS_OK) status = CountRuns(&lists, rows);
  if (status != STATUS_OK) return status;
  DeviationSum paper_positions(rows->paper.PositionCentre(), bitmap.width);
  DeviationSum ink_positions(rows->ink.PositionCentre(), bitmap.width);
  status = paper_positions.Start();
  if (status == STATUS_OK) status = ink_positions.Start();
  if (status != STATUS_OK) return status;
  const std::array<DeviationSum*, 2> positions = {&paper_positions, &ink_positions};
  status = SpreadRuns(&lists, &positions, rows);
  if (status != STATUS_OK) return status;
  rows->paper.position_dev = paper_positions.Value();
  rows->ink.position_dev = ink_positions.Value();
  return STATUS_OK;
}

// Columns are read as the rows of the block's transposed bits.
int32_t MeasureColumns(const MonoBitmap& bitmap, DirectionSums* columns) {
  TransposedBits transposed;
  int32_t status =
      TransposeBits(bitmap.row0, bitmap.stride, bitmap.width, bitmap.height, &transposed);
  if (status != STATUS_OK) return status;
  LineLists lists(transposed.bytes.get(), transposed.stride, bitmap.width, bitmap.height,
                  bitmap.polarity);
  status = lists.Start();
  if (status == STATUS_OK) status = CountRuns(&lists, columns);
  if (status != STATUS_OK) return status;
  return SpreadRuns(&lists, nullptr, columns);
}

}  // namespace

int32_t MeasureBlock(const MonoBitmap* bitmap, BlockFeatures* features) {
  *features = BlockFeatures{};
  DirectionSums rows;
  DirectionSums columns;
  int32_t status = MeasureRows(*bitmap, &rows);
  if (status == STATUS_OK) status = MeasureColumns(*bitmap, &columns);
  if (status != STATUS_OK) return status;
  FillFeatures(rows, columns, bitmap->height, bitmap->width, features);
  return STATUS_OK;
}

uint32_t BlockRulesHeld(const BlockFeatures& features) {
  uint32_t held = 0;
  for (size_t r = 0; r < kRejectionRules.size(); ++r) {
    bool holds = true;
    for (const Condition& condition : kRejectionRules[r]) {
      holds = holds && ConditionHolds(features, condition);
    }
    if (holds) held |= 1u << r;
  }
  return held;
}

int32_t ClassifyBlock(const BlockFeatures& features) {
  if (features.height < kSmallBlockSide && features.width < kSmallBlockSide) {
    return BLOCK_KIND_TEXT;
  }
  return BlockRulesHeld(features) != 0 ? BLOCK_KIND_OTHER : BLOCK_KIND_TEXT;
}

}  // namespace orvalo
