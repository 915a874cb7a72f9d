/*
 * Checks the merging of labels held in a plain array, where an entry stores the index of its
 * parent and a root stores its own. The tests pass in arrays that are already linked, let the
 * functions rewrite them in place, then compare the whole result. The last test covers the
 * separate measure of how far two intervals overlap.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "base/allocation.h"
#include "components/label_set.h"
#include "components/overlap.h"

namespace orvalo {
namespace {

TEST(LabelSet, NumbersClassesByTheirSmallestMember) {
  std::vector<int32_t> labels = {0, 0, 1, 3, 3};
  EXPECT_EQ(NumberLabelClasses(labels.data(), 5), 2);
  EXPECT_EQ(labels, (std::vector<int32_t>{0, 0, 0, 1, 1}));

  // A parent may have a higher index than its child. Here 2 -> 1 -> 4, so the class {1, 2, 4} has
  // root 4 but is numbered by its member 1, ahead of the class {3}.
  std::vector<int32_t> later_first = {0, 4, 1, 3, 4};
  EXPECT_EQ(NumberLabelClasses(later_first.data(), 5), 3);
  EXPECT_EQ(later_first, (std::vector<int32_t>{0, 1, 1, 2, 1}));
}

TEST(LabelSet, NumberingFrom1LeavesLabelZeroAlone) {
  // 77 is no index into five entries, so following it as a parent would leave the array.
  std::vector<int32_t> labels = {77, 1, 1, 3, 2};
  EXPECT_EQ(NumberLabelClassesFrom1(labels.data(), 5), 2);
  EXPECT_EQ(labels, (std::vector<int32_t>{77, 0, 0, 1, 0}));
}

TEST(LabelSet, CompressingLeavesTheStartForTheCaller) {
  std::vector<int32_t> labels = {0, 0, 1, 2, 3};  // a chain 4 -> 3 -> 2 -> 1 -> 0
  EXPECT_EQ(LabelRootCompressing(labels.data(), 4), 0);
  EXPECT_EQ(labels, (std::vector<int32_t>{0, 0, 0, 0, 3}));
  EXPECT_EQ(LabelRoot(labels.data(), 4), 0);
}

TEST(LabelSet, VeryLongChainsNeedNoDeepStack) {
  const int32_t n = 2'000'000;
  std::vector<int32_t> labels(n);
  labels[0] = 0;
  for (int32_t i = 1; i < n; ++i) labels[i] = i - 1;
  EXPECT_EQ(NumberLabelClasses(labels.data(), n), 1);
  EXPECT_EQ(labels[n - 1], 0);
}

TEST(LabelSet, NumberingWithoutMemoryFlattensAndFails) {
  std::vector<int32_t> labels = {0, 0, 1};
  SetAllocationFailureAfter(0);
  const int32_t classes = NumberLabelClasses(labels.data(), 3);
  // Switched off before the checks, so that the forced failure does not outlast this test.
  SetAllocationFailureAfter(-1);
  EXPECT_EQ(classes, -1);
  EXPECT_EQ(labels, (std::vector<int32_t>{0, 0, 0}));
}

TEST(OverlapPerMille, MeasuresInThousandthsOfTheLongerInterval) {
  struct Case {
    int32_t lo1, hi1, lo2, hi2, expected;
  };
  // Both end points belong to an interval: 0 to 9 is 10 long and 5 to 24 is 20, they share 5 to 9,
  // and 5 * 1000 / 20 = 250.
  const std::vector<Case> cases = {
      {0, 9, 5, 24, 250},   // overlap 5 of the longer 20
      {5, 24, 0, 9, 250},   // symmetric
      {0, 9, 10, 19, 0},    // disjoint
      {0, 9, 9, 18, 100},   // a shared end point is one pixel
      {3, 7, 3, 7, 1000},   // identical
      {0, 99, 40, 49, 100}, // inside: thousandths of the longer
      {0, 2, 0, 3, 750},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OverlapPerMille(c.lo1, c.hi1, c.lo2, c.hi2), c.expected)
        << c.lo1 << " " << c.hi1 << " " << c.lo2 << " " << c.hi2;
  }
}

}  // namespace
}  // namespace orvalo
