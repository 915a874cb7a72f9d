// Label sets: a union-find forest over an integer array, labels[i] being the
// parent of i and a root pointing at itself. Every grouping step of the engine
// joins records with one and numbers the sets by their lowest member.
#pragma once

#include <cstdint>

namespace orvalo {

int32_t LabelRoot(const int32_t* labels, int32_t i);

// The root of i; every index on the path after i is pointed straight at the
// root, labels[i] itself is left for the caller. Iterative: paths can be as
// long as the set.
int32_t LabelRootCompressing(int32_t* labels, int32_t i);

// Replaces every labels[i] (0 <= i < n) by its class number, classes being
// numbered 0, 1, ... by their smallest index. Returns the class count, or -1
// when the scratch map cannot be had (the labels are then flattened only).
int32_t NumberLabelClasses(int32_t* labels, int32_t n);

// The same over indices 1 to n - 1, for sets where label 0 means no label.
int32_t NumberLabelClassesFrom1(int32_t* labels, int32_t n);

}  // namespace orvalo
