// Transition lists. A run starts or ends exactly where a pixel's bit differs
// from the bit of the pixel before it (an imaginary background pixel before
// the line), so a row is read 64 pixels at a time: XOR-ing a word with itself
// shifted by one pixel leaves a bit set at every colour change, and paper
// costs one comparison per word. The last bytes go through a fixed table that
// lists the changes of a byte, with the previous pixel's bit as its state.
#include "transitions.h"

#include <bit>

#include "base/pixel_words.h"

namespace orvalo {

namespace {

constexpr std::array<ByteTransitionEntry, 256> BuildByteTransitions() {
  std::array<ByteTransitionEntry, 256> table{};
  for (int v = 0; v < 256; ++v) {
    ByteTransitionEntry entry{};
    int count = 0;
    int previous = 0;
    for (int p = 1; p <= 8; ++p) {
      const int bit = (v >> (8 - p)) & 1;
      if (bit != previous) entry[count++] = static_cast<uint8_t>(p);
      previous = bit;
    }
    entry[9] = (v & 1) != 0 ? 0xFF : 0x00;
    table[v] = entry;
  }
  return table;
}

constexpr int kFlagIndex = 9;

// Pixels read at once: one 64-bit word, most significant bit first.
constexpr int32_t kWordPixels = 64;

}  // namespace

const std::array<ByteTransitionEntry, 256> ByteTransitions = BuildByteTransitions();

int32_t RowTransitions(const uint8_t* row, int32_t width, int32_t polarity, int32_t* list) {
  int32_t n = 0;
  list[n++] = 0;
  // The bit value of the pixel before the one being read; the imaginary pixel
  // before the row is background. A pixel starts or ends a run exactly where
  // its bit differs from that of the pixel before it.
  uint64_t previous = polarity != 0 ? 1 : 0;
  const int32_t whole_bytes = width / 8;
  int32_t k = 0;
  for (; k + 8 <= whole_bytes; k += 8) {
    const uint64_t bits = LoadPixelWord(row + k);
    uint64_t changes = bits ^ ((bits >> 1) | (previous << (kWordPixels - 1)));
    while (changes != 0) {
      const int lead = std::countl_zero(changes);
      list[n++] = 8 * k + lead;
      changes ^= (uint64_t{1} << (kWordPixels - 1)) >> lead;
    }
    previous = bits & 1;
  }
  // The remaining whole bytes and the tail through the byte table, whose
  // state is the previous pixel's bit repeated over a byte.
  uint8_t state = previous != 0 ? 0xFF : 0x00;
  int32_t base = 8 * k - 1;
  for (; k < whole_bytes; ++k) {
    const ByteTransitionEntry& entry = ByteTransitions[row[k] ^ state];
    for (int i = 0; entry[i] != 0; ++i) list[n++] = base + entry[i];
    state ^= entry[kFlagIndex];
    base += 8;
  }
  const int32_t r = width % 8;
  uint8_t tail = state;
  if (r != 0) {
    const uint8_t kept = static_cast<uint8_t>(row[whole_bytes] & (0xFF << (8 - r)));
    tail = kept ^ state;
  }
  const ByteTransitionEntry& entry = ByteTransitions[tail];
  for (int i = 0; entry[i] != 0; ++i) list[n++] = base + entry[i];

  if (list[n - 1] != width) list[n++] = width;
  for (int i = 0; i < 3; ++i) list[n++] = width;
  return n;
}

int64_t RowRunCount(const uint8_t* row, int32_t width, int32_t polarity) {
  // Colour changes, with the imaginary background pixel before the row and
  // after it, come in pairs: one pair per run.
  uint64_t previous = polarity != 0 ? 1 : 0;
  int64_t changes = 0;
  const int64_t whole_words = width / kWordPixels;
  for (int64_t w = 0; w < whole_words; ++w) {
    const uint64_t bits = LoadPixelWord(row + 8 * w);
    changes += std::popcount(bits ^ ((bits >> 1) | (previous << (kWordPixels - 1))));
    previous = bits & 1;
  }
  for (int64_t x = whole_words * kWordPixels; x < width; ++x) {
    const uint64_t bit = (row[x / 8] >> (7 - x % 8)) & 1;
    changes += static_cast<int64_t>(bit != previous);
    previous = bit;
  }
  const uint64_t background = polarity != 0 ? 1 : 0;
  changes += static_cast<int64_t>(previous != background);
  return changes / 2;
}

int32_t ColumnTransitions(const uint8_t* row0, int32_t* list, int32_t stride, int32_t count,
                          int32_t x, int32_t polarity) {
  const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
  uint8_t state = polarity != 0 ? mask : 0;
  const uint8_t* column = row0 + x / 8;
  int32_t n = 0;
  list[n++] = 0;
  for (int32_t y = 0; y < count; ++y) {
    if (((column[static_cast<int64_t>(y) * stride] ^ state) & mask) != 0) {
      list[n++] = y;
      state ^= mask;
    }
  }
  for (int i = 0; i < 4; ++i) list[n++] = count;
  return n;
}

}  // namespace orvalo
