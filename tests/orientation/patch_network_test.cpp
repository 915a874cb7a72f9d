// The network summed eight lanes wide gives the baseline's bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "patch_network.h"

namespace {

using orvalo::orientation::Lanes;
using orvalo::orientation::score_patch;

// Both paths score the same 100 random patches, 20 at each of five densities. A skip returns from
// the test at once, so the loops run only where there are two paths to compare.
TEST(PatchNetwork, WideRegistersGiveTheBaselinesBits) {
#if defined(__x86_64__)
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here: one path only";
#else
  GTEST_SKIP() << "one path only on this processor";
#endif
  std::mt19937 random(14);
  uint8_t cells[orvalo::orientation::kPatchInputs];
  for (int32_t density : {0, 3, 30, 70, 100}) {
    for (int32_t patch = 0; patch < 20; ++patch) {
      // Density 0 leaves every cell at 0, and density 100 gives every cell a value from 1 to 9.
      for (uint8_t& cell : cells)
        cell = static_cast<int32_t>(random() % 100) < density ? static_cast<uint8_t>(1 + random() % 9) : 0;
      double wide[orvalo::orientation::kTurns];
      double baseline[orvalo::orientation::kTurns];
      score_patch(cells, wide, Lanes::kWidest);
      score_patch(cells, baseline, Lanes::kBaseline);
      // Comparing bytes is stricter than comparing values: 0.0 and -0.0 count as different here.
      EXPECT_EQ(std::memcmp(wide, baseline, sizeof wide), 0) << density << " % inked, patch " << patch;
    }
  }
}

}  // namespace
