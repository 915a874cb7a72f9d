// Fields are written in declaration order: fixed-size values as their bytes,
// strings, byte arrays and lists behind a 64-bit count.
#include "outcome_codec.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace orvalo::cli {
namespace {

// Turns one page outcome into a flat run of bytes and back. EncodeOutcome appends each field to a
// Writer, and DecodeOutcome walks the same bytes with a Reader that shrinks its view as it goes.
// No tags or field names are stored, so the two sides agree only through order and width: a field
// added, moved or resized on one side must change on the other too.
class Writer {
 public:
  template <typename T>
  void Put(const T& value) {
    // The object's raw bytes are copied, so a type that owns memory, such as a string, would send
    // a pointer instead of its contents.
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out_.insert(out_.end(), bytes, bytes + sizeof value);
  }
  void PutBytes(std::span<const uint8_t> bytes) {
    Put<uint64_t>(bytes.size());
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  // Moves the buffer out, so it is the last call on a Writer.
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  template <typename T>
  bool Get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Too few bytes left: neither the value nor the position changes.
    if (bytes_.size() < sizeof value) return false;
    // The field may start at any offset, so it is copied out rather than read through a cast
    // pointer that could be misaligned.
    std::memcpy(&value, bytes_.data(), sizeof value);
    bytes_ = bytes_.subspan(sizeof value);
    return true;
  }
  // A count of items of `item_size` bytes that the rest of the input can hold.
  bool GetCount(size_t item_size, size_t& count) {
    uint64_t value = 0;
    // Dividing avoids the overflow that multiplying a huge count by the item size could cause.
    // With 40 bytes left and 16-byte items, a count of 2 passes and 3 fails.
    if (!Get(value) || value > bytes_.size() / item_size) return false;
    count = static_cast<size_t>(value);
    return true;
  }
  bool GetBytes(std::span<const uint8_t>& bytes) {
    size_t count = 0;
    if (!GetCount(1, count)) return false;
    // A view into the input, not a copy: it is valid only while the decoded buffer lives.
    bytes = bytes_.first(count);
    bytes_ = bytes_.subspan(count);
    return true;
  }
  bool AtEnd() const { return bytes_.empty(); }

 private:
  std::span<const uint8_t> bytes_;
};

std::span<const uint8_t> TextBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void PutReport(Writer& writer, const PageReport& report) {
  writer.Put(report.width);
  writer.Put(report.height);
  writer.Put(report.bits_per_pixel);
  // Flags travel as a 0 or 1 byte, which lets GetReport reject other values before a bool is made
  // from them.
  writer.Put<uint8_t>(report.landscape ? 1 : 0);
  writer.Put(report.decision);
  writer.Put(report.turn);
  writer.Put<uint8_t>(report.decided ? 1 : 0);
  writer.Put(report.confidence);
  writer.Put<uint8_t>(report.engine_ran ? 1 : 0);
  writer.Put<uint8_t>(report.lossless ? 1 : 0);
  writer.Put(report.output_width);
  writer.Put(report.output_height);
  writer.Put<uint64_t>(report.blocks.size());
  for (const BlockReport& block : report.blocks) writer.Put(block);
  writer.Put(report.deciding_block);
  writer.Put(report.engine_ms);
}

// Reads in the order PutReport writes. On false the report may be partly filled.
bool GetReport(Reader& reader, PageReport& report) {
  size_t block_count = 0;
  uint8_t landscape = 0;
  uint8_t decision = 0;
  uint8_t decided = 0;
  uint8_t engine_ran = 0;
  uint8_t lossless = 0;
  if (!reader.Get(report.width) || !reader.Get(report.height) ||
      !reader.Get(report.bits_per_pixel) || !reader.Get(landscape) || landscape > 1 ||
      !reader.Get(decision) || decision > static_cast<uint8_t>(Decision::kEngine) ||
      !reader.Get(report.turn) || report.turn < 0 || report.turn > 270 || report.turn % 90 != 0 ||
      !reader.Get(decided) || decided > 1 || !reader.Get(report.confidence) ||
      !reader.Get(engine_ran) || engine_ran > 1 || !reader.Get(lossless) || lossless > 1 ||
      !reader.Get(report.output_width) || !reader.Get(report.output_height) ||
      !reader.GetCount(sizeof(BlockReport), block_count)) {
    return false;
  }
  report.landscape = landscape == 1;
  report.decision = static_cast<Decision>(decision);
  report.decided = decided == 1;
  report.engine_ran = engine_ran == 1;
  report.lossless = lossless == 1;
  // GetCount has already shown that this many blocks fit in the remaining bytes, so a corrupt
  // count cannot cause an outsized allocation, and the reads below cannot run short.
  report.blocks.resize(block_count);
  for (BlockReport& block : report.blocks) reader.Get(block);
  return reader.Get(report.deciding_block) && reader.Get(report.engine_ms);
}

}  // namespace

std::vector<uint8_t> EncodeOutcome(const PageOutcome& outcome) {
  Writer writer;
  writer.Put(outcome.page_count);
  writer.Put(outcome.format);
  writer.PutBytes(TextBytes(outcome.error));
  PutReport(writer, outcome.page.report);
  writer.PutBytes(outcome.page.rows);
  writer.Put(outcome.page.stride);
  writer.Put<uint8_t>(outcome.page.ink_is_zero ? 1 : 0);
  writer.Put(outcome.page.xdpi);
  writer.Put(outcome.page.ydpi);
  writer.Put<uint8_t>(outcome.written ? 1 : 0);
  writer.PutBytes(TextBytes(outcome.write_error));
  return writer.Take();
}

bool DecodeOutcome(std::span<const uint8_t> bytes, PageOutcome& outcome) {
  Reader reader(bytes);
  std::span<const uint8_t> error;
  std::span<const uint8_t> rows;
  uint8_t ink_is_zero = 0;
  uint8_t written = 0;
  std::span<const uint8_t> write_error;
  // Fields with a plain value go straight into the outcome, so after false it must not be used.
  if (!reader.Get(outcome.page_count) || !reader.Get(outcome.format) || !reader.GetBytes(error) ||
      !GetReport(reader, outcome.page.report) || !reader.GetBytes(rows) ||
      !reader.Get(outcome.page.stride) || !reader.Get(ink_is_zero) || ink_is_zero > 1 ||
      !reader.Get(outcome.page.xdpi) || !reader.Get(outcome.page.ydpi) || !reader.Get(written) ||
      written > 1 || !reader.GetBytes(write_error) || !reader.AtEnd()) {
    return false;
  }
  // The views are copied only now that the whole input has passed, giving the outcome its own
  // storage.
  outcome.error.assign(error.begin(), error.end());
  outcome.page.rows.assign(rows.begin(), rows.end());
  outcome.page.ink_is_zero = ink_is_zero == 1;
  outcome.written = written == 1;
  outcome.write_error.assign(write_error.begin(), write_error.end());
  return true;
}

}  // namespace orvalo::cli
