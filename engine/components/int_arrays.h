// The two integer-array helpers the grouping stages share.
#pragma once

#include <cstdint>
#include <cstring>

namespace orvalo {

inline void FillInts(int32_t* array, int32_t value, int64_t count) {
  for (int64_t i = 0; i < count; ++i) array[i] = value;
}

inline void CopyInts(int32_t* destination, const int32_t* source, int64_t count) {
  if (count > 0) std::memcpy(destination, source, static_cast<size_t>(count) * sizeof(int32_t));
}

}  // namespace orvalo
