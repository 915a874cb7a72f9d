// A run table keeps only the runs of a bitmap, so every later pass visits ink
// and never pixels. The table is also where the page's cost is bounded: every
// later stage's memory and work grows with the runs (labels, components,
// lines), so the runs are counted first, reading the rows a word at a time,
// and a page with more than PAGE_RUN_LIMIT of them is refused before
// anything is allocated.
#include "run_table.h"

#include <algorithm>

#include "base/allocation.h"
#include "base/status.h"
#include "transitions.h"

namespace orvalo {

namespace {

bool WithinRunLimit(int32_t height, int32_t width, int32_t stride, int32_t polarity,
                    const uint8_t* row0) {
  int64_t runs = 0;
  for (int32_t y = 0; y < height && runs <= PAGE_RUN_LIMIT; ++y) {
    runs += RowRunCount(row0 + static_cast<int64_t>(y) * stride, width, polarity);
  }
  return runs <= PAGE_RUN_LIMIT;
}

}  // namespace

int32_t BuildRunTable(int32_t height, int32_t width, int32_t stride, int32_t polarity,
                      const uint8_t* row0, RunTable* table, int32_t* total) {
  if (table == nullptr || total == nullptr || (row0 == nullptr && height > 0) || height < 0 ||
      width < 0) {
    return STATUS_MISSING;
  }
  *total = 0;
  table->row_count = 0;
  table->rows = nullptr;
  if (!WithinRunLimit(height, width, stride, polarity, row0)) return STATUS_NO_MEMORY;
  table->rows = AllocateArray<RowRuns>(height);
  // No row holds more runs than the limit, so the list never needs room for
  // more of them, however wide the row.
  ScratchArray<int32_t> list = AllocateScratch<int32_t>(
      std::min(TransitionListCapacity(width), TransitionListCapacity(2 * PAGE_RUN_LIMIT)));
  if (table->rows == nullptr || !list) {
    FreeRunTable(table);
    return STATUS_NO_MEMORY;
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
      return STATUS_NO_MEMORY;
    }
    for (int32_t j = 0; j < m; ++j) {
      runs[j] = InkRun{list[2 * j + 1], list[2 * j + 2], 0, 0};
    }
    table->rows[y] = RowRuns{m, runs};
    runs_seen += m;
  }
  *total = static_cast<int32_t>(runs_seen);
  return STATUS_OK;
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
