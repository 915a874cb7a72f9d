// Block orientation test. Text lines make the ink count jump between a line
// and the gap under it, so across the lines the profile moves in large steps;
// along the lines it moves in small ones. The test counts the ink of every row
// and every column of the block, takes the mean size of the steps each
// profile actually takes, and compares the two.
#include "block_orientation.h"

#include <cstdlib>

#include "base/allocation.h"
#include "base/status.h"
#include "components/transitions.h"

namespace orvalo {

int32_t TestBlockOrientation(const MonoBitmap* page, int32_t left, int32_t top, int32_t width,
                             int32_t height, int32_t* verdict) {
  MonoBitmap cut_out{};
  int32_t status = CopyBitmapRect(page, &cut_out, left, top, width, height);
  if (status != STATUS_OK) {
    *verdict = ORIENT_UNDECIDED;
  } else {
    status = BlockVerdict(&cut_out, verdict);
  }
  ReleaseMonoBitmap(&cut_out);
  return status;
}

int32_t VerdictOfRatio(double ratio) {
  if (ratio < LANDSCAPE_RATIO_BELOW) return ORIENT_LANDSCAPE;
  if (ratio > PORTRAIT_RATIO_ABOVE) return ORIENT_PORTRAIT;
  return ORIENT_UNDECIDED;
}

int32_t BlockVerdict(const MonoBitmap* block, int32_t* verdict) {
  double ratio = 1.0;
  const int32_t status = ProfileRatio(block, &ratio);
  *verdict = VerdictOfRatio(ratio);
  return status;
}

int32_t ProfileRatio(const MonoBitmap* block, double* ratio) {
  *ratio = 1.0;
  int32_t* row_profile = nullptr;
  int32_t* column_profile = nullptr;
  const int32_t status = ProjectionProfiles(block, &row_profile, &column_profile);
  if (status != STATUS_OK) return status;
  const double r = ProfileRoughness(row_profile, block->height);
  const double c = ProfileRoughness(column_profile, block->width);
  if (c != 0) *ratio = r / c;
  ReleaseMemory(row_profile);
  ReleaseMemory(column_profile);
  return STATUS_OK;
}

// Each row's ink runs come from its transition list, made into one scratch
// list: a row's count is the sum of its run lengths, and each run adds one to
// the columns it covers, marked by +1 at its start and -1 at its end and
// summed along the row of columns once all rows are read.
int32_t ProjectionProfiles(const MonoBitmap* block, int32_t** row_profile,
                           int32_t** column_profile) {
  ScratchArray<int32_t> rows = AllocateScratch<int32_t>(block->height);
  ScratchArray<int32_t> columns = AllocateScratch<int32_t>(static_cast<int64_t>(block->width) + 1);
  ScratchArray<int32_t> list = AllocateScratch<int32_t>(TransitionListCapacity(block->width));
  if (!rows || !columns || !list) return STATUS_NO_MEMORY;
  for (int32_t y = 0; y < block->height; ++y) {
    const int32_t n = RowTransitions(RowAt(*block, y), block->width, block->polarity, list.get());
    for (int32_t j = 0; j < (n - 4) / 2; ++j) {
      const int32_t start = list[2 * j + 1];
      const int32_t end = list[2 * j + 2];
      rows[y] += end - start;
      ++columns[start];
      --columns[end];
    }
  }
  for (int32_t x = 1; x < block->width; ++x) columns[x] += columns[x - 1];
  *row_profile = rows.release();
  *column_profile = columns.release();
  return STATUS_OK;
}

double ProfileRoughness(const int32_t* values, int32_t count) {
  if (count < 2) return 0;
  int64_t sum = 0;
  int64_t steps = 0;
  for (int32_t k = 0; k + 1 < count; ++k) {
    const int64_t step = std::llabs(static_cast<int64_t>(values[k]) - values[k + 1]);
    if (step != 0) {
      sum += step;
      ++steps;
    }
  }
  return steps > 0 ? static_cast<double>(sum / steps) : 0.0;
}

}  // namespace orvalo
