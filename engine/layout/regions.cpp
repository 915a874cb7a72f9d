// Region lists and the closing step of the grouping stages. Each stage joins
// its input regions into sets with a label set, numbers the sets by their
// lowest member, and hands on one region per set; the clusters' links follow,
// so that after every stage each cluster of size class 1 names the region of
// the current list that holds it.
#include "regions.h"

#include <cstdint>

#include "base/allocation.h"
#include "base/status.h"
#include "components/label_set.h"

namespace orvalo {

int32_t CreateRegionList(int32_t count, RegionList* list) {
  *list = RegionList{};
  if (count <= 0) return STATUS_OK;
  Region* items = AllocateArray<Region>(count);
  if (items == nullptr) return STATUS_NO_MEMORY;
  for (int32_t k = 0; k < count; ++k) items[k] = EMPTY_REGION;
  list->count = count;
  list->items = items;
  return STATUS_OK;
}

void FreeRegionList(RegionList* list) {
  if (list == nullptr) return;
  ReleaseMemory(list->items);
  *list = RegionList{};
}

void FreeSegmentTable(SegmentTable* table) {
  if (table == nullptr) return;
  if (table->items != nullptr) {
    for (int32_t k = 0; k < table->count; ++k) FreeRegionList(&table->items[k]);
  }
  ReleaseMemory(table->items);
  *table = SegmentTable{};
}

int32_t RegionIndex(const Region* items, int32_t count, const Region* link) {
  // Compared as addresses: the link may point into another array altogether.
  const auto first = reinterpret_cast<uintptr_t>(items);
  const auto at = reinterpret_cast<uintptr_t>(link);
  if (items == nullptr || link == nullptr || at < first) return -1;
  const uintptr_t offset = at - first;
  if (offset % sizeof(Region) != 0) return -1;
  const uintptr_t index = offset / sizeof(Region);
  return index < static_cast<uintptr_t>(count) ? static_cast<int32_t>(index) : -1;
}

void JoinLabelSets(int32_t* labels, int32_t i, int32_t j) {
  const int32_t ri = LabelRootCompressing(labels, i);
  const int32_t rj = LabelRootCompressing(labels, j);
  if (ri < rj) {
    labels[rj] = ri;
  } else if (rj < ri) {
    labels[ri] = rj;
  }
}

void AddRegionsToSets(const Region* items, int32_t count, const int32_t* classes,
                      RegionList* sets) {
  for (int32_t k = 0; k < count; ++k) AddRegionToRegion(&sets->items[classes[k]], items[k]);
}

void MoveLineLinks(TextLine* line, const Region* from, int32_t count, const int32_t* classes,
                   Region* to) {
  for (int32_t c = 0; c < line->cluster_count; ++c) {
    LineCluster& cluster = line->clusters[c];
    if (cluster.size_class != 1) continue;
    const int32_t k = RegionIndex(from, count, cluster.link);
    if (k >= 0) cluster.link = &to[classes[k]];
  }
}

int32_t CollectRegionSets(RegionList* regions, int32_t* labels, LineList* lines,
                          RegionList* output) {
  *output = RegionList{};
  const int32_t n = regions->count;
  const int32_t set_count = NumberLabelClasses(labels, n);
  if (set_count < 0) return STATUS_NO_MEMORY;
  const int32_t status = CreateRegionList(set_count, output);
  if (status != STATUS_OK) return status;
  for (int32_t k = 0; k < n; ++k) regions->items[k].label = labels[k];
  AddRegionsToSets(regions->items, n, labels, output);
  for (int32_t l = 0; l < lines->count; ++l) {
    MoveLineLinks(&lines->items[l], regions->items, n, labels, output->items);
  }
  return STATUS_OK;
}

}  // namespace orvalo
