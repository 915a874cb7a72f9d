// Rows are turned into transition lists a byte at a time: XOR-ing each byte
// with a state that combines the polarity with the colour of the last pixel
// seen gives a byte whose colour changes count from a background pixel before
// it, and a fixed table lists those changes. Blank bytes cost one lookup.
#include "transitions.h"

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

}  // namespace

const std::array<ByteTransitionEntry, 256> ByteTransitions = BuildByteTransitions();

int32_t RowTransitions(const uint8_t* row, int32_t width, int32_t polarity, int32_t* list) {
  uint8_t state = polarity != 0 ? 0xFF : 0x00;
  int32_t base = -1;
  int32_t n = 0;
  list[n++] = 0;
  const int32_t whole_bytes = width / 8;
  for (int32_t k = 0; k < whole_bytes; ++k) {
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
