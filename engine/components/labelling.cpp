// The scanning stage: the page's ink runs, labelled into 8-connected
// components.
//
// Each run of a row is compared with the runs of the row above through a scan
// position that only moves forward, so the pass visits runs and never pixels.
// Touching runs join their label classes; lookups compress the paths they
// walk and every row's labels are replaced by their roots before the next
// row is read, so root lookups stay short. Labels are handed out in reading order and classes are numbered by
// their smallest label, so component numbers follow the order in which each
// component's first pixel is met.
#include "labelling.h"

#include <algorithm>
#include <limits>

#include "base/allocation.h"
#include "base/status.h"
#include "label_set.h"

namespace orvalo {

namespace {

// An empty box ready to be grown by unions, in no line yet.
constexpr int32_t kBoxStart = std::numeric_limits<int32_t>::max();
constexpr InkComponent kNewComponent{kBoxStart, 0, kBoxStart, 0, -1, -1, 0};

// Runs on adjacent rows touch when they share a column or meet at a corner
// (`end` is exclusive).
bool RunsTouch(const InkRun& upper, const InkRun& lower) {
  return upper.end >= lower.start && upper.start <= lower.end;
}

// Joins the classes of the runs first .. last of the row above, which all
// touch one run, under the smallest of their roots, and returns that root.
int32_t JoinTouchingRuns(RowRuns* above, int32_t first, int32_t last, int32_t* labels) {
  int32_t smallest = LabelRootCompressing(labels, above->runs[first].component);
  for (int32_t k = first + 1; k <= last; ++k) {
    smallest = std::min(smallest, LabelRootCompressing(labels, above->runs[k].component));
  }
  for (int32_t k = first; k <= last; ++k) {
    labels[LabelRootCompressing(labels, above->runs[k].component)] = smallest;
    above->runs[k].component = smallest;
  }
  return smallest;
}

// Labels the runs of `row` against the already labelled runs of `above`.
// `next_label` is the first unused label.
void LabelRow(RowRuns* above, RowRuns* row, int32_t* labels, int32_t* next_label) {
  int32_t scan = 0;
  for (int32_t r = 0; r < row->run_count; ++r) {
    InkRun& run = row->runs[r];
    int32_t first = scan;
    while (first < above->run_count && above->runs[first].end < run.start) ++first;
    if (first < above->run_count && RunsTouch(above->runs[first], run)) {
      int32_t last = first;
      while (last + 1 < above->run_count && RunsTouch(above->runs[last + 1], run)) ++last;
      run.component = JoinTouchingRuns(above, first, last, labels);
      scan = last;  // the last run above may touch the next run of this row too
    } else {
      scan = first;
      run.component = *next_label;
      labels[*next_label] = *next_label;
      ++*next_label;
    }
  }
  for (int32_t r = 0; r < row->run_count; ++r) {
    row->runs[r].component = LabelRootCompressing(labels, row->runs[r].component);
  }
}

// Gives every run a provisional label and returns the first unused label.
int32_t LabelRuns(const RunTable& table, int32_t* labels) {
  int32_t next_label = 1;
  RowRuns nothing_above{0, nullptr};
  for (int32_t y = 0; y < table.row_count; ++y) {
    LabelRow(y == 0 ? &nothing_above : &table.rows[y - 1], &table.rows[y], labels, &next_label);
  }
  return next_label;
}

// Writes each run's component number and grows the components' boxes.
void CollectComponents(const RunTable& table, const int32_t* classes, ComponentList* components) {
  for (int32_t i = 0; i < components->count; ++i) components->items[i] = kNewComponent;
  for (int32_t y = 0; y < table.row_count; ++y) {
    const RowRuns& row = table.rows[y];
    for (int32_t r = 0; r < row.run_count; ++r) {
      InkRun& run = row.runs[r];
      run.component = classes[run.component];
      InkComponent& component = components->items[run.component];
      component.left = std::min(component.left, run.start);
      component.right = std::max(component.right, run.end);
      component.top = std::min(component.top, y);
      component.bottom = std::max(component.bottom, y);
    }
  }
}

}  // namespace

int32_t LabelComponents(PageScan* scan, ComponentList* components) {
  if (scan == nullptr || components == nullptr) return STATUS_MISSING;
  *components = ComponentList{0, nullptr};
  scan->run_rows = 0;
  scan->runs = nullptr;

  RunTable table{0, nullptr};
  int32_t total = 0;
  const int32_t built = BuildRunTable(scan->height, scan->width, scan->stride, scan->polarity,
                                      scan->row0, &table, &total);
  if (built != STATUS_OK) return built;
  if (total <= 0) {
    FreeRunTable(&table);
    return STATUS_NOTHING;
  }

  // Every run takes at most one new label, and label 0 is never handed out.
  ScratchArray<int32_t> labels = AllocateScratch<int32_t>(static_cast<int64_t>(total) + 1);
  if (!labels) {
    FreeRunTable(&table);
    return STATUS_NO_MEMORY;
  }
  const int32_t label_end = LabelRuns(table, labels.get());
  const int32_t count = NumberLabelClassesFrom1(labels.get(), label_end);
  if (count < 0) {
    FreeRunTable(&table);
    return STATUS_LABEL_NUMBERING;
  }
  InkComponent* items = AllocateArray<InkComponent>(count);
  if (items == nullptr) {
    FreeRunTable(&table);
    return STATUS_NO_MEMORY;
  }
  *components = ComponentList{count, items};
  CollectComponents(table, labels.get(), components);

  if ((scan->options & EXTRACT_KEEP_RUNS) != 0) {
    scan->run_rows = table.row_count;
    scan->runs = table.rows;
  } else {
    FreeRunTable(&table);
  }
  return STATUS_OK;
}

}  // namespace orvalo
