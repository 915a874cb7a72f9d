// Line building: the big components are linked into chains, each to its
// nearest right-hand neighbour of similar height, and chains that share most
// of their rows become one text line, however far apart they stand.
//
// The candidates of a component are only the components met immediately to
// its right on its own rows, read straight from the run table, so no pairwise
// search over components is made. Chains and lines are label sets numbered by
// their smallest member, so lines come in the order of their earliest
// component in reading order. Each line is then cut into clusters.
#include "line_building.h"

#include <algorithm>
#include <limits>

#include "base/allocation.h"
#include "base/status.h"
#include "clusters.h"
#include "int_arrays.h"
#include "label_set.h"
#include "overlap.h"

namespace orvalo {

namespace {

// A follower becomes a neighbour only when the two share more than this many
// thousandths of the taller one's rows.
constexpr int32_t kNeighbourOverlapPerMille = 551;
// Chains sharing more than this many thousandths of the taller one's rows
// make one line.
constexpr int32_t kLineOverlapPerMille = 650;
// A cluster more than this many rows high (bottom - top) is of size class 2.
constexpr int32_t kSmallClusterRows = 300;
constexpr int32_t kNoNeighbour = -1;
constexpr int32_t kBoxStart = std::numeric_limits<int32_t>::max();

struct LineGroupList {
  int32_t count;
  LineGroup* items;
};

void FreeLineGroups(LineGroupList* groups) {
  for (int32_t i = 0; i < groups->count; ++i) {
    ReleaseMemory(groups->items[i].members);
    ReleaseMemory(groups->items[i].cluster_boxes);
  }
  ReleaseMemory(groups->items);
  *groups = LineGroupList{0, nullptr};
}

// Everything the stage builds for itself, released on every way out.
struct LineWork {
  LinkTable links{0, nullptr, nullptr};
  LineGroupList chains{0, nullptr};
  LineGroupList lines{0, nullptr};

  LineWork() = default;
  LineWork(const LineWork&) = delete;
  LineWork& operator=(const LineWork&) = delete;
  ~LineWork() {
    FreeLinkTable(&links);
    FreeLineGroups(&chains);
    FreeLineGroups(&lines);
  }
};

bool IsBig(const InkComponent& component, int32_t min_size) {
  return static_cast<int64_t>(component.right) - component.left > min_size ||
         static_cast<int64_t>(component.bottom) - component.top + 1 > min_size;
}

void StartBox(LineGroup* group) {
  group->left = kBoxStart;
  group->right = 0;
  group->top = kBoxStart;
  group->bottom = 0;
}

void WidenBox(LineGroup* group, int32_t left, int32_t right, int32_t top, int32_t bottom) {
  group->left = std::min(group->left, left);
  group->right = std::max(group->right, right);
  group->top = std::min(group->top, top);
  group->bottom = std::max(group->bottom, bottom);
}

// Stores in each row of a big component the big component whose run follows
// the component's rightmost run on that row, or -1.
void FindRowFollowers(const PageScan& scan, const ComponentList& components, LinkTable* table) {
  for (int32_t y = 0; y < scan.run_rows; ++y) {
    const RowRuns& row = scan.runs[y];
    for (int32_t j = 0; j < row.run_count; ++j) {
      const int32_t entry = table->entry_of[row.runs[j].component];
      if (entry < 0) continue;
      int32_t follower = kNoNeighbour;
      if (j + 1 < row.run_count && table->entry_of[row.runs[j + 1].component] >= 0) {
        follower = row.runs[j + 1].component;
      }
      const int32_t top = components.items[row.runs[j].component].top;
      table->entries[entry].row_neighbours[y - top] = follower;
    }
  }
}

// Numbers the chains: in entry order, every entry takes the root of its
// neighbour's set as its parent.
int32_t NumberChains(const LinkTable& table, int32_t* labels) {
  for (int32_t i = 0; i < table.count; ++i) labels[i] = i;
  for (int32_t i = 0; i < table.count; ++i) {
    labels[i] = LabelRootCompressing(labels, table.entries[i].neighbour_entry);
  }
  return NumberLabelClasses(labels, table.count);
}

// Allocates `count` groups whose members arrays hold member_count entries as
// counted into `sizes`. STATUS_OK or STATUS_NO_MEMORY.
int32_t AllocateGroups(int32_t count, const int32_t* sizes, LineGroupList* groups) {
  groups->items = AllocateArray<LineGroup>(count);
  if (groups->items == nullptr) return STATUS_NO_MEMORY;
  groups->count = count;
  for (int32_t g = 0; g < count; ++g) {
    LineGroup& group = groups->items[g];
    group.members = AllocateArray<int32_t>(sizes[g]);
    if (group.members == nullptr) return STATUS_NO_MEMORY;
    group.member_count = sizes[g];
    StartBox(&group);
  }
  return STATUS_OK;
}

// The chain records: each lists its entries in increasing order and holds
// their components' box. `chain_of` gives each entry's chain.
int32_t BuildChains(const LinkTable& table, const ComponentList& components,
                    const int32_t* chain_of, int32_t chain_count, LineGroupList* chains) {
  ScratchArray<int32_t> sizes = AllocateScratch<int32_t>(chain_count);
  if (!sizes) return STATUS_NO_MEMORY;
  for (int32_t i = 0; i < table.count; ++i) ++sizes[chain_of[i]];
  const int32_t status = AllocateGroups(chain_count, sizes.get(), chains);
  if (status != STATUS_OK) return status;
  for (int32_t i = 0; i < table.count; ++i) {
    LineGroup& chain = chains->items[chain_of[i]];
    chain.members[chain.fill++] = i;
    const InkComponent& c = components.items[table.entries[i].component];
    WidenBox(&chain, c.left, c.right, c.top, c.bottom);
  }
  return STATUS_OK;
}

// Numbers the lines: chains joined as JoinOverlappingChains joins them,
// numbered by their lowest chain. -1 when memory runs out.
int32_t NumberLines(const LineGroupList& chains, int32_t* labels) {
  for (int32_t i = 0; i < chains.count; ++i) labels[i] = i;
  if (JoinOverlappingChains(chains.items, chains.count, labels) != STATUS_OK) return -1;
  return NumberLabelClasses(labels, chains.count);
}

// The line records: a line's members are its chains' members, chain after
// chain, and its box holds theirs.
int32_t BuildLines(const LineGroupList& chains, const int32_t* line_of, int32_t line_count,
                   LineGroupList* lines) {
  ScratchArray<int32_t> sizes = AllocateScratch<int32_t>(line_count);
  if (!sizes) return STATUS_NO_MEMORY;
  for (int32_t c = 0; c < chains.count; ++c) sizes[line_of[c]] += chains.items[c].member_count;
  const int32_t status = AllocateGroups(line_count, sizes.get(), lines);
  if (status != STATUS_OK) return status;
  for (int32_t c = 0; c < chains.count; ++c) {
    const LineGroup& chain = chains.items[c];
    LineGroup& line = lines->items[line_of[c]];
    WidenBox(&line, chain.left, chain.right, chain.top, chain.bottom);
    CopyInts(line.members + line.fill, chain.members, chain.member_count);
    line.fill += chain.member_count;
  }
  return STATUS_OK;
}

// Links the entries into chains and merges the chains into lines.
int32_t GroupLines(const ComponentList& components, LineWork* work) {
  ScratchArray<int32_t> chain_of = AllocateScratch<int32_t>(work->links.count);
  if (!chain_of) return STATUS_NO_MEMORY;
  const int32_t chain_count = NumberChains(work->links, chain_of.get());
  if (chain_count < 0) return STATUS_NO_MEMORY;
  const int32_t status =
      BuildChains(work->links, components, chain_of.get(), chain_count, &work->chains);
  if (status != STATUS_OK) return status;
  ScratchArray<int32_t> line_of = AllocateScratch<int32_t>(chain_count);
  if (!line_of) return STATUS_NO_MEMORY;
  const int32_t line_count = NumberLines(work->chains, line_of.get());
  if (line_count < 0) return STATUS_NO_MEMORY;
  return BuildLines(work->chains, line_of.get(), line_count, &work->lines);
}

// Numbers every clustered component's cluster over the whole page; `first`
// has room for one count per line.
void NumberClusterSerials(const LineGroupList& lines, int32_t* first, ComponentList* components) {
  int32_t serial = 0;
  for (int32_t l = 0; l < lines.count; ++l) {
    first[l] = serial;
    serial += lines.items[l].cluster_count;
  }
  for (int32_t i = 0; i < components->count; ++i) {
    InkComponent& component = components->items[i];
    if (component.line >= 0) component.cluster_serial = first[component.line] + component.cluster;
  }
}

LineCluster MakeLineCluster(const ClusterBox& box) {
  const int32_t size_class = box.bottom - box.top <= kSmallClusterRows ? 1 : 2;
  return LineCluster{box.component_count, box.left, box.right, box.top, box.bottom, size_class,
                     nullptr};
}

// Hands the lines out as TextLine records. STATUS_OK or STATUS_NO_MEMORY (`out` then empty).
int32_t ExportLines(const LineGroupList& lines, LineList* out) {
  out->items = AllocateArray<TextLine>(lines.count);
  if (out->items == nullptr) return STATUS_NO_MEMORY;
  out->count = lines.count;
  for (int32_t l = 0; l < lines.count; ++l) {
    const LineGroup& line = lines.items[l];
    TextLine& text = out->items[l];
    text = TextLine{line.left, line.right, line.top, line.bottom, line.cluster_count, nullptr};
    if (line.cluster_count == 0) continue;
    text.clusters = AllocateArray<LineCluster>(line.cluster_count);
    if (text.clusters == nullptr) {
      FreeLineList(out);
      return STATUS_NO_MEMORY;
    }
    for (int32_t k = 0; k < line.cluster_count; ++k) {
      text.clusters[k] = MakeLineCluster(line.cluster_boxes[k]);
    }
  }
  return STATUS_OK;
}

}  // namespace

int32_t BuildLinkTable(const PageScan& scan, const ComponentList& components, int32_t min_size,
                       LinkTable* table) {
  *table = LinkTable{0, nullptr, nullptr};
  int32_t big = 0;
  for (int32_t i = 0; i < components.count; ++i) big += IsBig(components.items[i], min_size);
  if (big == 0) return STATUS_NOTHING;

  table->entry_of = AllocateArray<int32_t>(components.count);
  table->entries = AllocateArray<LinkEntry>(big);
  if (table->entry_of == nullptr || table->entries == nullptr) {
    FreeLinkTable(table);
    return STATUS_NO_MEMORY;
  }
  for (int32_t i = 0; i < components.count; ++i) {
    const InkComponent& component = components.items[i];
    table->entry_of[i] = kNoNeighbour;
    if (!IsBig(component, min_size)) continue;
    LinkEntry& entry = table->entries[table->count];
    entry.rows = component.bottom - component.top + 1;
    entry.component = i;
    entry.row_neighbours = AllocateArray<int32_t>(entry.rows);
    if (entry.row_neighbours == nullptr) {
      FreeLinkTable(table);
      return STATUS_NO_MEMORY;
    }
    FillInts(entry.row_neighbours, kNoNeighbour, entry.rows);
    entry.neighbour = kNoNeighbour;
    entry.neighbour_entry = table->count;
    table->entry_of[i] = table->count++;
  }
  FindRowFollowers(scan, components, table);
  return STATUS_OK;
}

void ChooseNeighbours(LinkTable* table, const ComponentList& components) {
  for (int32_t e = 0; e < table->count; ++e) {
    LinkEntry& entry = table->entries[e];
    const InkComponent& self = components.items[entry.component];
    int64_t best_gap = std::numeric_limits<int32_t>::max();
    int32_t best = kNoNeighbour;
    // The last row is not examined. A follower met again on a later row has
    // the same gap and, the comparison being strict, cannot change the
    // choice, so the earliest row of a tie wins.
    for (int32_t k = 0; k + 1 < entry.rows; ++k) {
      const int32_t n = entry.row_neighbours[k];
      if (n < 0 || n == entry.component) continue;
      const InkComponent& other = components.items[n];
      if (OverlapPerMille(self.top, self.bottom, other.top, other.bottom) <=
          kNeighbourOverlapPerMille) {
        continue;
      }
      const int64_t gap = std::max<int64_t>(0, static_cast<int64_t>(other.left) - self.right);
      if (gap < best_gap) {
        best_gap = gap;
        best = n;
      }
    }
    entry.neighbour = best;
    entry.neighbour_entry = best < 0 ? e : table->entry_of[best];
  }
}

// Chains that share rows are the only ones that can overlap, so the chains
// are swept in order of their top row and each is tested only against the
// later ones that start before its bottom row ends. The lines are the
// connected groups of the relation, whatever the order of testing.
int32_t JoinOverlappingChains(const LineGroup* chains, int32_t count, int32_t* labels) {
  ScratchArray<int32_t> by_top = AllocateScratch<int32_t>(count);
  if (!by_top) return STATUS_NO_MEMORY;
  for (int32_t k = 0; k < count; ++k) by_top[k] = k;
  std::sort(by_top.get(), by_top.get() + count,
            [chains](int32_t a, int32_t b) { return chains[a].top < chains[b].top; });
  for (int32_t a = 0; a < count; ++a) {
    const int32_t i = by_top[a];
    for (int32_t b = a + 1; b < count && chains[by_top[b]].top <= chains[i].bottom; ++b) {
      const int32_t j = by_top[b];
      if (OverlapPerMille(chains[i].top, chains[i].bottom, chains[j].top, chains[j].bottom) <=
          kLineOverlapPerMille) {
        continue;
      }
      const int32_t root_i = LabelRootCompressing(labels, i);
      const int32_t root_j = LabelRootCompressing(labels, j);
      if (root_i != root_j) labels[std::max(root_i, root_j)] = std::min(root_i, root_j);
    }
  }
  return STATUS_OK;
}

void FreeLinkTable(LinkTable* table) {
  if (table == nullptr) return;
  for (int32_t i = 0; i < table->count; ++i) ReleaseMemory(table->entries[i].row_neighbours);
  ReleaseMemory(table->entries);
  ReleaseMemory(table->entry_of);
  *table = LinkTable{0, nullptr, nullptr};
}

int32_t BuildTextLines(const PageScan* scan, ComponentList* components, int32_t min_size,
                       LineList* lines) {
  if (scan == nullptr || components == nullptr || lines == nullptr) return STATUS_MISSING;
  *lines = LineList{0, nullptr};
  LineWork work;
  const int32_t linked = BuildLinkTable(*scan, *components, min_size, &work.links);
  if (linked != STATUS_OK) return linked;
  ChooseNeighbours(&work.links, *components);
  int32_t status = GroupLines(*components, &work);
  if (status != STATUS_OK) return status;

  for (int32_t l = 0; l < work.lines.count; ++l) {
    status = SplitLineIntoClusters(&work.lines.items[l], components, l, work.links.entries);
    if (status != STATUS_OK) return status;
  }
  ScratchArray<int32_t> first_serial = AllocateScratch<int32_t>(work.lines.count);
  if (!first_serial) return STATUS_NO_MEMORY;
  NumberClusterSerials(work.lines, first_serial.get(), components);
  return ExportLines(work.lines, lines);
}

}  // namespace orvalo
