// The line-building stage of component extraction.
#pragma once

#include <cstdint>

#include "extraction.h"

namespace orvalo {

struct ClusterBox;

// One entry per big component, in component order.
struct LinkEntry {
  int32_t rows;
  int32_t component;
  int32_t* row_neighbours;  // owned; `rows` entries
  int32_t neighbour;
  int32_t neighbour_entry;
};

// A chain of linked components, and after merging a text line.
struct LineGroup {
  int32_t* members;  // owned; link-table indices
  int32_t member_count;
  int32_t left;
  int32_t right;
  int32_t top;
  int32_t bottom;
  ClusterBox* cluster_boxes;  // owned
  int32_t cluster_count;
  int32_t fill;
};

// The link table with the map from component index to entry.
struct LinkTable {
  int32_t count;
  LinkEntry* entries;  // owned
  int32_t* entry_of;   // owned; one per component, -1 for a component that is not big
};

// STATUS_OK; STATUS_NO_MEMORY; STATUS_NOTHING when no component is big.
int32_t BuildTextLines(const PageScan* scan, ComponentList* components, int32_t min_size,
                       LineList* lines);

// The first steps of line building, open to tests. BuildLinkTable makes an
// entry for every component wider or higher than `min_size`, holding the
// component's follower on each of its rows; STATUS_OK, STATUS_NO_MEMORY, or
// STATUS_NOTHING (and nothing built) when no component is big. ChooseNeighbours then gives every
// entry its right-hand neighbour.
int32_t BuildLinkTable(const PageScan& scan, const ComponentList& components, int32_t min_size,
                       LinkTable* table);
void ChooseNeighbours(LinkTable* table, const ComponentList& components);
void FreeLinkTable(LinkTable* table);

// Joins the label sets of every two of the `count` chains that share more
// than 650 thousandths of the taller one's rows. STATUS_OK, or STATUS_NO_MEMORY when memory
// runs out.
int32_t JoinOverlappingChains(const LineGroup* chains, int32_t count, int32_t* labels);

}  // namespace orvalo
