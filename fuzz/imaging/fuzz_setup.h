// What every imaging fuzz target does once: a size limit small enough that a
// header claiming a huge picture is refused quickly instead of allocating
// gigabytes under the sanitizers.
#pragma once

#include <cstdint>

#include "core/limits.h"

namespace orvalo::imaging::fuzzing {

inline constexpr uint64_t kFuzzMaxPixels = uint64_t{1} << 20;

inline void SetUpOnce() {
  static const bool done = [] {
    SetMaxImagePixels(kFuzzMaxPixels);
    return true;
  }();
  (void)done;
}

}  // namespace orvalo::imaging::fuzzing
