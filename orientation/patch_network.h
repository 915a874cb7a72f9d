// The patch network: how likely a text patch shows each of the four turns.
#pragma once

#include <cstdint>

#include "text_patches.h"

namespace orvalo::orientation {

inline constexpr int32_t kTurns = 4;

// log_p[t] = log-probability that the patch shows a clockwise turn of t
// quarters (a log-softmax over the four).
void score_patch(const uint8_t* cells, double* log_p);

}  // namespace orvalo::orientation
