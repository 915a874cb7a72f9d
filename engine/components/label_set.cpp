/*
 * Root lookups follow parent links, and numbering flattens the forest before mapping each root to
 * a dense class number.
 */
#include "label_set.h"

#include "base/allocation.h"

namespace orvalo {

namespace {

int32_t NumberClasses(int32_t* labels, int32_t first, int32_t n) {
  // Flattening must finish first: the second pass overwrites parents with class numbers, which can
  // no longer be followed.
  for (int32_t i = first; i < n; ++i) labels[i] = LabelRootCompressing(labels, i);
  ScratchArray<int32_t> map = AllocateScratch<int32_t>(static_cast<int64_t>(n) + 1);
  if (!map) return -1;
  for (int32_t i = 0; i <= n; ++i) map[i] = -1;
  int32_t next_class = 0;
  for (int32_t i = first; i < n; ++i) {
    const int32_t root = labels[i];
    // The root need not be the smallest member: labels {2, 1, 2} become {0, 1, 0}.
    if (map[root] < 0) map[root] = next_class++;
    labels[i] = map[root];
  }
  return next_class;
}

}  // namespace

int32_t LabelRoot(const int32_t* labels, int32_t i) {
  while (labels[i] != i) i = labels[i];
  return i;
}

int32_t LabelRootCompressing(int32_t* labels, int32_t i) {
  const int32_t parent = labels[i];
  if (labels[parent] == parent) return parent;
  const int32_t root = LabelRoot(labels, parent);
  for (int32_t node = parent; node != root;) {
    // The old parent is read before the overwrite, or the walk would skip the remaining nodes.
    const int32_t next = labels[node];
    labels[node] = root;
    node = next;
  }
  return root;
}

int32_t NumberLabelClasses(int32_t* labels, int32_t n) { return NumberClasses(labels, 0, n); }

int32_t NumberLabelClassesFrom1(int32_t* labels, int32_t n) {
  return NumberClasses(labels, 1, n);
}

}  // namespace orvalo
