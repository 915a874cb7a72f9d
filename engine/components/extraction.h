// Component extraction: the page's ink runs, its 8-connected components and
// its text lines cut into clusters, handed out as three records meant to be
// used together (a run names its component, a component its line and
// cluster).
#pragma once

#include <cstdint>

#include "base/mono_bitmap.h"
#include "run_table.h"

namespace orvalo {

struct Region;  // the grouping stages' box record; clusters point at theirs

// Makes the scanning stage hand its run table back instead of freeing it.
constexpr int32_t EXTRACT_KEEP_RUNS = 0x1000;
constexpr int32_t EXTRACT_OPTIONS = 0x1010;

// The page as the extraction saw it, with its kept run table.
struct PageScan {
  int32_t height;
  int32_t width;
  int32_t stride;
  int32_t options;
  int32_t polarity;
  const uint8_t* row0;  // the page's pixels stay the MonoBitmap's
  int32_t run_rows;     // with `runs`, a RunTable
  RowRuns* runs;
};

// The run table held in a PageScan, as a RunTable value (shares the arrays).
inline RunTable ScanRunTable(const PageScan& scan) { return RunTable{scan.run_rows, scan.runs}; }

struct InkComponent {
  int32_t left;
  int32_t right;  // exclusive
  int32_t top;
  int32_t bottom;  // inclusive
  int32_t cluster;
  int32_t line;
  int32_t cluster_serial;
};

struct ComponentList {
  int32_t count;
  InkComponent* items;
};

struct LineCluster {
  int32_t component_count;
  int32_t left;
  int32_t right;
  int32_t top;
  int32_t bottom;
  int32_t size_class;  // 1 when bottom - top <= 300, else 2
  Region* link;        // the caller's: the region that holds the cluster
};

struct TextLine {
  int32_t left;
  int32_t right;
  int32_t top;
  int32_t bottom;
  int32_t cluster_count;
  LineCluster* clusters;  // owned; null when cluster_count is 0
};

struct LineList {
  int32_t count;
  TextLine* items;
};

// The widest and tallest page the engine takes: 2^20 pixels, a sheet 44 m
// long at 600 dpi. Several stages size their scratch by a side (a transition
// list is 4 bytes a pixel), so a side beyond it would cost gigabytes however
// little ink the page holds.
constexpr int32_t PAGE_SIDE_LIMIT = 1 << 20;

// STATUS_OK; STATUS_NO_MEMORY, also for a page beyond PAGE_SIDE_LIMIT or
// PAGE_RUN_LIMIT; STATUS_LABEL_NUMBERING when memory runs out numbering labels;
// STATUS_MISSING when a record is missing (nothing is written); STATUS_NOTHING
// when there is nothing to group: no ink, or no component
// larger than max(min_size, 2). When the scanning stage fails all three
// outputs are empty; when line building fails only `lines` is.
int32_t ExtractComponents(const MonoBitmap* page, LineList* lines, int32_t min_size,
                          ComponentList* components, PageScan* scan);
void FreeComponentList(ComponentList* list);
void FreeLineList(LineList* list);

// The three outputs of one extraction, released together with their holder.
struct ExtractedPage {
  LineList lines{};
  ComponentList components{};
  PageScan scan{};

  ExtractedPage() = default;
  ExtractedPage(const ExtractedPage&) = delete;
  ExtractedPage& operator=(const ExtractedPage&) = delete;
  ~ExtractedPage() {
    FreeLineList(&lines);
    FreeComponentList(&components);
    RunTable runs = ScanRunTable(scan);
    FreeRunTable(&runs);
  }

  RunTable Runs() const { return ScanRunTable(scan); }
};

}  // namespace orvalo
