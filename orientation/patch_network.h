// The patch network: how likely a text patch shows each of the four turns.
#pragma once

#include <cstdint>

#include "text_patches.h"

namespace orvalo::orientation {

inline constexpr int32_t kTurns = 4;

// Which registers the hidden layer is summed in: the widest the processor
// has, or the baseline every x86-64 processor has. Both give the same bits.
enum class Lanes { kWidest, kBaseline };

// log_p[t] = log-probability that the patch shows a clockwise turn of t
// quarters (a log-softmax over the four).
void score_patch(const uint8_t* cells, double* log_p, Lanes lanes = Lanes::kWidest);

}  // namespace orvalo::orientation
