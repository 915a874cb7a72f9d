// A run table keeps only the runs of a bitmap, so every later pass visits ink
// and never pixels.
#include "run_table.h"

#include "base/allocation.h"
#include "transitions.h"

namespace orvalo {

int32_t BuildRunTable(int32_t height, int32_t width, int32_t stride, int32_t polarity,
                      const uint8_t* row0, RunTable* table, int32_t* total) {
  if (table == nullptr || total == nullptr || (row0 == nullptr && height > 0) || height < 0 ||
      width < 0) {
    return 3;
  }
  *total = 0;
  table->row_count = 0;
  table->rows = AllocateArray<RowRuns>(height);
  ScratchArray<int32_t> list = AllocateScratch<int32_t>(TransitionListCapacity(width));
  if (table->rows == nullptr || !list) {
    FreeRunTable(table);
    return 1;
  }
  table->row_count = height;

  int64_t runs_seen = 0;
  for (int32_t y = 0; y < height; ++y) {
    const int32_t n =
        RowTransitions(row0 + static_cast<int64_t>(y) * stride, width, polarity, list.get());
    if (n < 6) continue;
    const int32_t m = (n - 4) / 2;
    InkRun* runs = AllocateArray<InkRun>(m);
    if (runs == nullptr) {
      FreeRunTable(table);
      return 1;
    }
    for (int32_t j = 0; j < m; ++j) {
      runs[j] = InkRun{list[2 * j + 1], list[2 * j + 2], 0, 0};
    }
    table->rows[y] = RowRuns{m, runs};
    runs_seen += m;
  }
  // A page has at most width * height / 2 runs; a count past 32 bits would
  // overflow every later index, so it counts as memory that cannot be had.
  if (runs_seen > INT32_MAX - 1) {
    FreeRunTable(table);
    return 1;
  }
  *total = static_cast<int32_t>(runs_seen);
  return 0;
}

void FreeRunTable(RunTable* table) {
  if (table == nullptr) return;
  if (table->rows != nullptr) {
    for (int32_t y = 0; y < table->row_count; ++y) {
      ReleaseMemory(table->rows[y].runs);
      table->rows[y] = RowRuns{0, nullptr};
    }
    ReleaseMemory(table->rows);
  }
  table->row_count = 0;
  table->rows = nullptr;
}

}  // namespace orvalo
