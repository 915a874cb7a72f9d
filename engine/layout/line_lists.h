// The transition lists of the lines of a bitmap, visited in order pass after
// pass.
#pragma once

#include <cstdint>

#include "base/allocation.h"
#include "base/status.h"

namespace orvalo {

// Lines are rows of bits: a bitmap's rows, or the rows of its transposed
// bits for its columns. The first pass keeps the lists it makes while they
// fit a bounded store, so that later passes read them instead of making them
// again; a block too busy for the store has its lists made on every pass.
class LineLists {
 public:
  // `count` lines of `length` pixels, line k starting at first + k * stride.
  LineLists(const uint8_t* first, int64_t stride, int32_t count, int32_t length, int32_t polarity);
  // STATUS_OK, or STATUS_NO_MEMORY when memory runs out.
  int32_t Start();
  int32_t Count() const { return count_; }

  // Calls visit(k, list, n) for every line k in order. STATUS_OK, or STATUS_NO_MEMORY when
  // memory for keeping the lists runs out.
  template <typename Visit>
  int32_t ForEach(Visit visit) {
    for (int32_t k = 0; k < count_; ++k) {
      const int32_t* list = nullptr;
      int32_t n = 0;
      const int32_t status = Next(k, &list, &n);
      if (status != STATUS_OK) return status;
      visit(k, list, n);
    }
    all_kept_ = keeping_;
    return STATUS_OK;
  }

 private:
  int32_t Next(int32_t k, const int32_t** list, int32_t* n);
  int32_t MakeRoom();

  const uint8_t* first_;
  int64_t stride_;
  int32_t count_;
  int32_t length_;
  int32_t polarity_;
  int64_t line_capacity_;
  ScratchArray<int32_t> scratch_;
  ScratchArray<int32_t> kept_;
  ScratchArray<int64_t> starts_;  // [k]: where line k's kept list starts
  int64_t kept_size_ = 0;
  int64_t kept_capacity_ = 0;
  bool keeping_ = true;
  bool all_kept_ = false;
};

}  // namespace orvalo
