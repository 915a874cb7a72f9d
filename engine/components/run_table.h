// The ink runs of a bitmap, one row at a time.
#pragma once

#include <cstdint>

namespace orvalo {

struct InkRun {
  int32_t start;      // x of the first ink pixel
  int32_t end;        // x one past the last ink pixel
  int32_t spare;      // always 0
  int32_t component;  // component index once the page is labelled
};

struct RowRuns {
  int32_t run_count;
  InkRun* runs;  // owned; null when run_count is 0
};

struct RunTable {
  int32_t row_count;
  RowRuns* rows;  // owned
};

// The most ink runs a page may hold: 2^25. The largest sheet office scanners
// take, A3 at 600 dpi, has 69.6 million pixels, so only a sheet on which a
// run starts at nearly every other pixel, edge to edge, reaches it; a page of
// dense text that size holds a few million runs. At the limit, with every run
// a component of its own, the engine holds at most about 1.6 GB (48 bytes a
// run); below it, memory and work grow with the runs.
constexpr int64_t PAGE_RUN_LIMIT = int64_t{1} << 25;

// STATUS_OK, STATUS_NO_MEMORY when memory runs out or the bitmap holds more
// than PAGE_RUN_LIMIT runs (the table is then empty), STATUS_MISSING when the table or the
// bitmap is missing. `total` receives the number of runs.
int32_t BuildRunTable(int32_t height, int32_t width, int32_t stride, int32_t polarity,
                      const uint8_t* row0, RunTable* table, int32_t* total);
void FreeRunTable(RunTable* table);

}  // namespace orvalo
