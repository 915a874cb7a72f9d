// One small network scores "this patch is upright" (512 inputs, one hidden
// layer of ReLU units, one output). A patch showing a clockwise turn of t
// quarters is upright once turned back t quarters anticlockwise, so its score
// for turn t is the network applied to the patch turned so. Each input's
// weight for turn t is read from the cell it comes from when the patch is
// turned back, which gives the same sums without moving the patch or keeping
// a copy of the weights a turn. A cell without ink costs nothing.
#include "patch_network.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model_weights.h"

namespace orvalo::orientation {

namespace {

constexpr int32_t kCellsPerWindow = kPatchCells * kPatchCells;
constexpr int32_t kSamplesPerCell = 9;  // the network was trained on ink shares

static_assert(model::kInputs == kPatchInputs, "the model was trained on other patches");

// The cell whose weight applies to cell (row, column) of a patch showing
// `turn` quarters: the cell it comes from when the patch is turned back.
constexpr int32_t source_cell(int32_t row, int32_t column, int32_t turn) {
  for (int32_t k = 0; k < turn; ++k) {
    const int32_t next_row = kPatchCells - 1 - column;
    column = row;
    row = next_row;
  }
  return row * kPatchCells + column;
}

// Hidden units are taken a block at a time, and each block's weights for all
// inputs lie together (input-major within the block): the 32 KB a block needs
// for the four turns of a patch stay in the first-level cache, where rows of
// all the hidden units, a kilobyte apart, kept evicting each other.
constexpr int32_t kBlock = 16;
static_assert(model::kHidden % kBlock == 0, "hidden units come in whole blocks");

using InputLayer = std::array<float, kPatchInputs * model::kHidden>;
using SourceInputs = std::array<std::array<int16_t, kPatchInputs>, kTurns>;

constexpr InputLayer make_input_layer() {
  InputLayer layer{};
  for (int32_t block = 0; block < model::kHidden; block += kBlock)
    for (int32_t input = 0; input < kPatchInputs; ++input)
      for (int32_t h = 0; h < kBlock; ++h)
        layer[block * kPatchInputs + input * kBlock + h] =
            model::kLayer1Weights[(block + h) * kPatchInputs + input] / kSamplesPerCell;
  return layer;
}

constexpr SourceInputs make_source_inputs() {
  SourceInputs sources{};
  for (int32_t turn = 0; turn < kTurns; ++turn)
    for (int32_t window = 0; window < kPatchWindows; ++window)
      for (int32_t row = 0; row < kPatchCells; ++row)
        for (int32_t column = 0; column < kPatchCells; ++column)
          sources[turn][window * kCellsPerWindow + row * kPatchCells + column] =
              static_cast<int16_t>(window * kCellsPerWindow + source_cell(row, column, turn));
  return sources;
}

constexpr InputLayer kLayer1 = make_input_layer();
constexpr SourceInputs kSourceInputs = make_source_inputs();

using HiddenSums = float[kTurns][model::kHidden];

// Each turn's sums for a block of hidden units stay in registers over all
// the inked cells. Every unit's sum is taken in the same order whatever the
// register width, so the results do not depend on it.
[[gnu::always_inline]] inline void sum_hidden(const int16_t* inked, const float* inks, int32_t count,
                                              HiddenSums& hidden) {
  for (int32_t block = 0; block < model::kHidden; block += kBlock) {
    const float* weights = kLayer1.data() + block * kPatchInputs;
    for (int32_t t = 0; t < kTurns; ++t) {
      float sums[kBlock];
      for (int32_t h = 0; h < kBlock; ++h) sums[h] = model::kLayer1Bias[block + h];
      for (int32_t k = 0; k < count; ++k) {
        const float* w = weights + kSourceInputs[t][inked[k]] * kBlock;
        for (int32_t h = 0; h < kBlock; ++h) sums[h] += w[h] * inks[k];
      }
      for (int32_t h = 0; h < kBlock; ++h) hidden[t][block + h] = sums[h];
    }
  }
}

#if defined(__x86_64__)
// Eight lanes wide where the processor has them; AVX2 without FMA, so each
// product is rounded before it is added, as in the baseline.
[[gnu::target("avx2")]] void sum_hidden_avx2(const int16_t* inked, const float* inks, int32_t count,
                                             HiddenSums& hidden) {
  sum_hidden(inked, inks, count, hidden);
}
#endif

void sum_hidden_in(Lanes lanes, const int16_t* inked, const float* inks, int32_t count,
                   HiddenSums& hidden) {
#if defined(__x86_64__)
  if (lanes == Lanes::kWidest && __builtin_cpu_supports("avx2"))
    return sum_hidden_avx2(inked, inks, count, hidden);
#else
  (void)lanes;
#endif
  sum_hidden(inked, inks, count, hidden);
}

}  // namespace

void score_patch(const uint8_t* cells, double* log_p, Lanes lanes) {
  int16_t inked[kPatchInputs];
  float inks[kPatchInputs];
  int32_t count = 0;
  for (int32_t i = 0; i < kPatchInputs; ++i)
    if (cells[i] != 0) {
      inked[count] = static_cast<int16_t>(i);
      inks[count++] = static_cast<float>(cells[i]);
    }
  HiddenSums hidden;
  sum_hidden_in(lanes, inked, inks, count, hidden);
  double best = -HUGE_VAL;
  for (int32_t t = 0; t < kTurns; ++t) {
    double out = model::kOutputBias;
    for (int32_t h = 0; h < model::kHidden; ++h)
      if (hidden[t][h] > 0.0f) out += static_cast<double>(hidden[t][h]) * model::kOutputWeights[h];
    log_p[t] = out;
    best = std::max(best, out);
  }
  double sum = 0.0;
  for (int32_t t = 0; t < kTurns; ++t) sum += std::exp(log_p[t] - best);
  const double log_sum = best + std::log(sum);
  for (int32_t t = 0; t < kTurns; ++t) log_p[t] -= log_sum;
}

}  // namespace orvalo::orientation
