// Bounds-checked reads over a file held in memory. Every multi-byte read goes
// through Take, so the end check lives in one place.
#include "core/byte_cursor.h"

#include <algorithm>

namespace orvalo::imaging {

// An offset equal to the size is valid and leaves nothing to read. After a failure a later valid
// Seek still moves the cursor, but ok_ stays false.
bool ByteCursor::Seek(size_t offset) {
  if (offset > bytes_.size()) {
    ok_ = false;
    position_ = bytes_.size();
    return false;
  }
  position_ = offset;
  return true;
}

bool ByteCursor::Skip(size_t count) {
  // Comparing with remaining() avoids a sum that could wrap; size + 1 is past the end, so Seek
  // records the failure.
  if (count > remaining()) return Seek(bytes_.size() + 1);
  position_ += count;
  return true;
}

std::span<const uint8_t> ByteCursor::Take(size_t count) {
  // Take(0) succeeds even at the end, so an empty span alone does not prove failure.
  if (count > remaining()) {
    ok_ = false;
    position_ = bytes_.size();
    return {};
  }
  std::span<const uint8_t> taken = bytes_.subspan(position_, count);
  position_ += count;
  return taken;
}

uint32_t ByteCursor::Decimal(uint32_t largest) {
  if (Peek() < '0' || Peek() > '9') {
    Fail();
    return 0;
  }
  uint64_t value = 0;
  // Checking after each digit keeps value within 32 bits before the next multiplication, so it
  // cannot overflow. With largest 255, "256" goes 2, 25, 256 and fails with all three digits
  // consumed.
  while (Peek() >= '0' && Peek() <= '9') {
    value = value * 10 + static_cast<uint64_t>(U8() - '0');
    if (value > largest) {
      Fail();
      return 0;
    }
  }
  return static_cast<uint32_t>(value);
}

bool ByteCursor::Read(std::span<uint8_t> out) {
  std::span<const uint8_t> taken = Take(out.size());
  if (taken.size() != out.size()) {
    std::fill(out.begin(), out.end(), uint8_t{0});
    return false;
  }
  std::copy(taken.begin(), taken.end(), out.begin());
  return true;
}

uint8_t ByteCursor::U8() {
  std::span<const uint8_t> b = Take(1);
  return b.empty() ? 0 : b[0];
}

uint16_t ByteCursor::U16Le() {
  std::span<const uint8_t> b = Take(2);
  return b.empty() ? 0 : static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint16_t ByteCursor::U16Be() {
  std::span<const uint8_t> b = Take(2);
  return b.empty() ? 0 : static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t ByteCursor::U32Le() {
  std::span<const uint8_t> b = Take(4);
  if (b.empty()) return 0;
  // Each byte is widened first, because shifting a promoted int by 24 could reach the sign bit.
  return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

uint32_t ByteCursor::U32Be() {
  std::span<const uint8_t> b = Take(4);
  if (b.empty()) return 0;
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

}  // namespace orvalo::imaging
