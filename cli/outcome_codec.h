// A page's outcome as bytes, for the way back from a worker process to the
// one that prints and writes. Both ends are the same program, so the layout
// is the machine's own; the decoder still checks every length it is given.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "page_correction.h"

namespace orvalo::cli {

std::vector<uint8_t> EncodeOutcome(const PageOutcome& outcome);
// False when the bytes do not hold exactly one outcome.
bool DecodeOutcome(std::span<const uint8_t> bytes, PageOutcome& outcome);

}  // namespace orvalo::cli
