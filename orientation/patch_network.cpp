// One small network scores "this patch is upright" (512 inputs, one hidden
// layer of ReLU units, one output). A patch showing a clockwise turn of t
// quarters is upright once turned back t quarters anticlockwise, so its score
// for turn t is the network applied to the patch turned so. Turning the
// first layer's weights the other way gives the same sums without moving the
// patch; the four turned copies are built at compile time from the
// generated table. Inputs are laid out input-major so the inner loop runs
// over hidden units, and a cell without ink costs nothing.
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

using TurnedLayer = std::array<float, kTurns * kPatchInputs * model::kHidden>;

constexpr TurnedLayer make_turned_layer() {
  TurnedLayer turned{};
  for (int32_t turn = 0; turn < kTurns; ++turn)
    for (int32_t window = 0; window < kPatchWindows; ++window)
      for (int32_t row = 0; row < kPatchCells; ++row)
        for (int32_t column = 0; column < kPatchCells; ++column) {
          const int32_t input = window * kCellsPerWindow + row * kPatchCells + column;
          const int32_t source = window * kCellsPerWindow + source_cell(row, column, turn);
          for (int32_t h = 0; h < model::kHidden; ++h)
            turned[(turn * kPatchInputs + input) * model::kHidden + h] =
                model::kLayer1Weights[h * kPatchInputs + source] / kSamplesPerCell;
        }
  return turned;
}

constexpr TurnedLayer kTurnedLayer1 = make_turned_layer();

}  // namespace

void score_patch(const uint8_t* cells, double* log_p) {
  float hidden[kTurns][model::kHidden];
  for (int32_t t = 0; t < kTurns; ++t)
    for (int32_t h = 0; h < model::kHidden; ++h) hidden[t][h] = model::kLayer1Bias[h];
  for (int32_t i = 0; i < kPatchInputs; ++i) {
    if (cells[i] == 0) continue;
    const float ink = static_cast<float>(cells[i]);
    for (int32_t t = 0; t < kTurns; ++t) {
      const float* w = kTurnedLayer1.data() + (t * kPatchInputs + i) * model::kHidden;
      for (int32_t h = 0; h < model::kHidden; ++h) hidden[t][h] += w[h] * ink;
    }
  }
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
