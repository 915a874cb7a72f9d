// 64 pixels of a 1-bit row as one word, the row's first pixel most
// significant, so that shifts move along the row.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace orvalo {

// The 8 bytes from `bytes` on, the first byte most significant.
inline uint64_t LoadPixelWord(const uint8_t* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// Writes the word's 8 bytes from `bytes` on, the most significant first.
inline void StorePixelWord(uint8_t* bytes, uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, sizeof word);
}

// The 64 pixels from bit `bit` of `bytes` on; reads the 9 bytes from byte
// bit / 8 on.
inline uint64_t LoadPixelWordAt(const uint8_t* bytes, int64_t bit) {
  const uint8_t* at = bytes + bit / 8;
  const int shift = static_cast<int>(bit % 8);
  const uint64_t word = LoadPixelWord(at);
  return shift == 0 ? word : (word << shift) | (at[8] >> (8 - shift));
}

}  // namespace orvalo
