// The only way the kit's own readers look at a file's bytes: a cursor that
// reads integers and blocks in either byte order and fails safely at the end.
// A read past the end yields zeros and leaves the cursor failed for good, so
// a reader may read a whole header and check ok() once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvalo::imaging {

class ByteCursor {
 public:
  ByteCursor() = default;
  explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  size_t size() const { return bytes_.size(); }
  size_t position() const { return position_; }
  size_t remaining() const { return bytes_.size() - position_; }
  std::span<const uint8_t> bytes() const { return bytes_; }

  // Moves to an absolute offset; fails beyond the end.
  bool Seek(size_t offset);
  bool Skip(size_t count);

  uint8_t U8();
  uint16_t U16Le();
  uint16_t U16Be();
  uint32_t U32Le();
  uint32_t U32Be();
  int32_t S32Le() { return static_cast<int32_t>(U32Le()); }

  // The next `count` bytes, moving past them; empty (and failed) when fewer
  // remain.
  std::span<const uint8_t> Take(size_t count);
  // Copies the next out.size() bytes; zero-fills `out` and fails when fewer
  // remain.
  bool Read(std::span<uint8_t> out);
  // The decimal number of the ASCII digits at the cursor, for text headers;
  // 0 and failed when there is no digit or the number exceeds `largest`.
  uint32_t Decimal(uint32_t largest);
  // The byte at the cursor without moving; -1 at the end (not a failure).
  int Peek() const { return position_ < bytes_.size() ? bytes_[position_] : -1; }

  // Marks the cursor failed (for a reader that found a value it cannot use).
  void Fail() { ok_ = false; }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

}  // namespace orvalo::imaging
