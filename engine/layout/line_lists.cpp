// Kept transition lists. A block's lists are made in its first pass and, as
// long as they fit, kept one after another in a store that doubles as it
// fills; the measurement's second pass then reads them back. Past the
// store's bound the keeping stops and every later pass makes its lists
// again, so a block full of fine detail costs time, not memory.
#include "line_lists.h"

#include <algorithm>
#include <cstring>

#include "base/status.h"
#include "components/transitions.h"

namespace orvalo {

namespace {

// At most this many values are kept (4 MiB). The store starts with room for
// this many values per line, a few runs each, and doubles when it fills.
constexpr int64_t kKeptValuesAtMost = int64_t{1} << 20;
constexpr int64_t kFirstValuesPerLine = 8;

}  // namespace

LineLists::LineLists(const uint8_t* first, int64_t stride, int32_t count, int32_t length,
                     int32_t polarity)
    : first_(first),
      stride_(stride),
      count_(count),
      length_(length),
      polarity_(polarity),
      line_capacity_(TransitionListCapacity(length)) {}

int32_t LineLists::Start() {
  scratch_ = AllocateScratch<int32_t>(line_capacity_);
  starts_ = AllocateScratch<int64_t>(static_cast<int64_t>(count_) + 1);
  return scratch_ && starts_ ? 0 : 1;
}

// Room for one more list in the store, or the end of keeping when the store
// would pass its bound.
int32_t LineLists::MakeRoom() {
  const int64_t needed = kept_size_ + line_capacity_;
  if (needed > kKeptValuesAtMost) {
    keeping_ = false;
    return STATUS_OK;
  }
  if (needed <= kept_capacity_) return STATUS_OK;
  const int64_t capacity = std::min(
      kKeptValuesAtMost, std::max({needed, 2 * kept_capacity_, kFirstValuesPerLine * count_}));
  ScratchArray<int32_t> store = AllocateScratch<int32_t>(capacity);
  if (!store) return STATUS_NO_MEMORY;
  if (kept_size_ > 0) {
    std::memcpy(store.get(), kept_.get(), static_cast<size_t>(kept_size_) * sizeof(int32_t));
  }
  kept_ = std::move(store);
  kept_capacity_ = capacity;
  return STATUS_OK;
}

int32_t LineLists::Next(int32_t k, const int32_t** list, int32_t* n) {
  if (all_kept_) {
    *list = kept_.get() + starts_[k];
    *n = static_cast<int32_t>(starts_[k + 1] - starts_[k]);
    return STATUS_OK;
  }
  if (keeping_) {
    const int32_t status = MakeRoom();
    if (status != STATUS_OK) return status;
  }
  int32_t* into = keeping_ ? kept_.get() + kept_size_ : scratch_.get();
  *n = RowTransitions(first_ + k * stride_, length_, polarity_, into);
  *list = into;
  if (keeping_) {
    starts_[k] = kept_size_;
    kept_size_ += *n;
    starts_[k + 1] = kept_size_;
  }
  return STATUS_OK;
}

}  // namespace orvalo
