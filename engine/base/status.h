// Statuses shared by every engine operation that can fail.
#pragma once

#include <cstdint>

namespace orvalo {

constexpr int32_t STATUS_OK = 0;
constexpr int32_t STATUS_NO_MEMORY = 1;
// Orvalo_Run: the input is not a usable 1-bit packed bitmap.
// Component extraction: memory ran out while numbering the labels.
constexpr int32_t STATUS_BAD_INPUT = 2;
constexpr int32_t STATUS_LABEL_NUMBERING = 2;
constexpr int32_t STATUS_MISSING = 3;
constexpr int32_t STATUS_NOTHING = 4;

}  // namespace orvalo
