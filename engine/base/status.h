// Statuses shared by every engine operation that can fail.
#pragma once

#include <cstdint>

namespace orvalo {

constexpr int32_t STATUS_OK = 0;
constexpr int32_t STATUS_NO_MEMORY = 1;
// Value 2 has two meanings at the boundary: inside the engine only component
// extraction makes it (memory ran out while numbering the labels); Orvalo_Run
// returns the same value, under its public name ORVALO_STATUS_BAD_INPUT, for a
// block that is not a usable 1-bit packed bitmap. One internal name keeps the
// engine from spelling one value two ways.
constexpr int32_t STATUS_LABEL_NUMBERING = 2;
constexpr int32_t STATUS_MISSING = 3;
constexpr int32_t STATUS_NOTHING = 4;

}  // namespace orvalo
