// The page decision: each text patch votes with its four log-probabilities,
// each bounded below so that a few confidently wrong patches (picture
// fragments, labels set across) cannot outvote many mildly right ones; the
// votes are summed, and the best turn wins. The margin to the second
// turn grows with the number of patches even when each says little, so it is
// divided by the square root of their count: the confidence measures how
// clearly a typical patch prefers the winner.
#include "orvalo_orientation.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "component_scan.h"
#include "model_weights.h"
#include "page_reduction.h"
#include "patch_network.h"
#include "text_patches.h"

namespace orvalo::orientation {

namespace {

constexpr int32_t kDegreesPerTurn = 90;

bool arguments_usable(const uint8_t* rows, int32_t width, int32_t height, int32_t stride,
                      int32_t ink_bit, const OrvaloOrientationResult* result) {
  if (result == nullptr || width < 0 || height < 0 || (ink_bit != 0 && ink_bit != 1)) return false;
  if (width == 0 || height == 0) return true;
  return rows != nullptr && stride >= 0 && stride >= (static_cast<int64_t>(width) + 7) / 8;
}

void sum_patch_scores(const InkImage& image, OrvaloOrientationResult& result) {
  const std::vector<Component> components = scan_components(image);
  const int32_t scale = text_scale(components, image.width, image.height);
  const std::vector<Component> text = text_components(components, scale);
  uint8_t cells[kPatchInputs];
  double log_p[kTurns];
  for (const Component& c : text) {
    sample_patch(image, c, scale, cells);
    score_patch(cells, log_p);
    for (int32_t t = 0; t < kTurns; ++t) result.scores[t] += std::max(log_p[t], model::kVoteFloor);
  }
  result.patch_count = static_cast<int32_t>(text.size());
}

void decide(double min_confidence, OrvaloOrientationResult& result) {
  if (result.patch_count == 0) return;
  int32_t best = 0;
  for (int32_t t = 1; t < kTurns; ++t)
    if (result.scores[t] > result.scores[best]) best = t;
  double second = -HUGE_VAL;
  for (int32_t t = 0; t < kTurns; ++t)
    if (t != best) second = std::max(second, result.scores[t]);
  result.turn_shown = best * kDegreesPerTurn;
  result.turn_to_upright = ((kTurns - best) % kTurns) * kDegreesPerTurn;
  result.confidence = (result.scores[best] - second) / std::sqrt(static_cast<double>(result.patch_count));
  result.decided = result.confidence >= min_confidence ? 1 : 0;
}

}  // namespace

}  // namespace orvalo::orientation

extern "C" int32_t orvalo_orientation_detect(const uint8_t* rows, int32_t width, int32_t height,
                                             int32_t stride, int32_t ink_bit, double min_confidence,
                                             OrvaloOrientationResult* result) {
  namespace o = orvalo::orientation;
  if (result != nullptr) *result = OrvaloOrientationResult{};
  if (!o::arguments_usable(rows, width, height, stride, ink_bit, result))
    return ORVALO_ORIENTATION_BAD_ARGUMENT;
  if (std::isnan(min_confidence) || min_confidence < 0.0) min_confidence = o::model::kDefaultThreshold;
  try {
    const o::InkImage image = o::reduce_page(rows, width, height, stride, ink_bit);
    OrvaloOrientationResult found{};
    o::sum_patch_scores(image, found);
    o::decide(min_confidence, found);
    *result = found;
  } catch (const std::bad_alloc&) {
    return ORVALO_ORIENTATION_OUT_OF_MEMORY;
  }
  return ORVALO_ORIENTATION_OK;
}

extern "C" double orvalo_orientation_default_threshold(void) {
  return orvalo::orientation::model::kDefaultThreshold;
}

extern "C" const char* orvalo_orientation_status_text(int32_t status) {
  switch (status) {
    case ORVALO_ORIENTATION_OK:
      return "done";
    case ORVALO_ORIENTATION_BAD_ARGUMENT:
      return "bad argument: null pointer, negative size, row stride shorter than the row, or ink bit not 0 or 1";
    case ORVALO_ORIENTATION_OUT_OF_MEMORY:
      return "memory ran short";
    default:
      return "unknown status";
  }
}
