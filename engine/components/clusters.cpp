// Cutting a text line into clusters, in two passes over its components
// ordered left to right.
//
// The first pass cuts the line into words at gaps that are large both
// against the line's typical small gap and against the widths of the
// components on either side. The second pass cuts each word again wherever a
// gap reaches the word's typical gap (the peak of its gap histogram), so a
// cluster is a single component or a run of components set closer than the
// word's usual spacing. Scratch storage is sized from the line, so a line of
// any length is handled and nothing lives on between calls.
#include "clusters.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "base/allocation.h"
#include "base/status.h"
#include "int_arrays.h"

namespace orvalo {

namespace {

// A line whose smallest gap exceeds this many times its tallest component's
// height (bottom - top) is no text line and gets no clusters.
constexpr double kLoneGapPerHeight = 12.5;
// The word threshold is this many small-gap means, plus a half.
constexpr double kWordGapPerSmallGap = 2.15;
constexpr double kWordGapOffset = 0.5;
// A word cut also needs the gap to reach this share of the narrower
// component's width plus one.
constexpr double kWordGapPerWidth = 0.3;
// Gaps below this never cut a word into clusters.
constexpr int32_t kSmallestClusterGap = 2;
// The gap histogram counts gaps below this; larger gaps are not counted.
constexpr int32_t kHistogramCap = 8192;
// The histogram always reaches at least this gap.
constexpr int32_t kSmallestHistogramTop = 2;
// The typical gap of a word whose gaps peak at one pixel alone.
constexpr int32_t kOnePixelPeakGap = 2;
// Ranges whose ends lie closer than this (hi - lo) are finished by exchange
// passes instead of being partitioned.
constexpr int32_t kExchangeSortLength = 8;
constexpr int32_t kBoxStart = std::numeric_limits<int32_t>::max();

const InkComponent& MemberComponent(int32_t member, const ComponentList& components,
                                    const LinkEntry* link_table) {
  return components.items[link_table[member].component];
}

// Widths of the sorted members and the gaps after each of them (the last gap
// is 0). Returns the largest height (bottom - top) and the smallest gap.
std::pair<int64_t, int64_t> MeasureMembers(const LineGroup& line, const ComponentList& components,
                                           const LinkEntry* link_table, int32_t* widths,
                                           int32_t* gaps) {
  int64_t tallest = 0;
  int64_t narrowest_gap = std::numeric_limits<int64_t>::max();
  for (int32_t k = 0; k < line.member_count; ++k) {
    const InkComponent& c = MemberComponent(line.members[k], components, link_table);
    widths[k] = c.right - c.left;
    tallest = std::max<int64_t>(tallest, c.bottom - c.top);
    gaps[k] = 0;
    if (k + 1 < line.member_count) {
      const InkComponent& next = MemberComponent(line.members[k + 1], components, link_table);
      gaps[k] = std::max(0, next.left - c.right);
      narrowest_gap = std::min<int64_t>(narrowest_gap, gaps[k]);
    }
  }
  if (line.member_count < 2) narrowest_gap = 0;
  return {tallest, narrowest_gap};
}

// The word threshold from the line's gaps: 2.15 times the mean of the gaps
// that are positive and no larger than the rounded-up mean positive gap,
// plus a half; that mean counts as 0 when fewer than two gaps make it.
double WordThreshold(const int32_t* gaps, int32_t gap_count) {
  int64_t sum = 0;
  int64_t positive = 0;
  for (int32_t k = 0; k < gap_count; ++k) {
    if (gaps[k] > 0) {
      sum += gaps[k];
      ++positive;
    }
  }
  const int64_t mean = positive == 0 ? 0 : (sum + positive - 1) / positive;
  int64_t small_sum = 0;
  int64_t small = 0;
  for (int32_t k = 0; k < gap_count; ++k) {
    if (gaps[k] > 0 && gaps[k] <= mean) {
      small_sum += gaps[k];
      ++small;
    }
  }
  const double small_mean = small >= 2 ? static_cast<double>(small_sum) / small : 0.0;
  return kWordGapPerSmallGap * small_mean + kWordGapOffset;
}

// First pass: the word number of every member. Returns the word count.
int32_t NumberWords(const int32_t* widths, const int32_t* gaps, int32_t n, double threshold,
                    int32_t* words) {
  int32_t word = 0;
  words[0] = 0;
  for (int32_t k = 0; k + 1 < n; ++k) {
    const int64_t narrower = std::min(widths[k], widths[k + 1]);
    const bool wide = gaps[k] > threshold ||
                      gaps[k] > static_cast<int64_t>(widths[k]) + widths[k + 1];
    const bool against_width =
        static_cast<double>(gaps[k]) / static_cast<double>(narrower + 1) >= kWordGapPerWidth;
    if (wide && against_width) ++word;
    words[k + 1] = word;
  }
  return word + 1;
}

// Second pass over the word of members first .. last: numbers its clusters
// from `next` on and returns the number after the word's last cluster.
// `word_gaps` has room for the word's gaps, `histogram` for the line's.
int32_t NumberWordClusters(int32_t first, int32_t last, bool last_word, const int32_t* widths,
                           const int32_t* gaps, int32_t next, int32_t* word_gaps,
                           int32_t* histogram, int32_t* numbers) {
  numbers[first] = next;
  if (first == last) return next + 1;
  const int32_t gap_count = last - first;
  CopyInts(word_gaps, gaps + first, gap_count);
  // The line's last gap closes no word, so it is not weighed.
  if (last_word) word_gaps[gap_count - 1] = 0;
  const int32_t typical = WordGapThreshold(word_gaps, gap_count, histogram);
  for (int32_t u = 0; u < gap_count; ++u) {
    const int64_t limit = std::min<int64_t>(
        typical, static_cast<int64_t>(widths[first + u]) + widths[first + u + 1]);
    if (word_gaps[u] >= limit && word_gaps[u] >= kSmallestClusterGap) ++next;
    numbers[first + u + 1] = next;
  }
  return next + 1;
}

// Turns the word numbers into cluster numbers 0, 1, ... left to right.
// Returns the cluster count.
int32_t NumberClusters(const int32_t* widths, const int32_t* gaps, int32_t n, int32_t word_count,
                       int32_t* word_gaps, int32_t* histogram, int32_t* numbers) {
  // Cluster numbers start above every word number, so one array holds both
  // while the words are cut.
  int32_t next = word_count;
  for (int32_t first = 0; first < n;) {
    int32_t last = first;
    while (last + 1 < n && numbers[last + 1] == numbers[first]) ++last;
    next = NumberWordClusters(first, last, last == n - 1, widths, gaps, next, word_gaps,
                              histogram, numbers);
    first = last + 1;
  }
  for (int32_t k = 0; k < n; ++k) numbers[k] -= word_count;
  return next - word_count;
}

// Gives the line its cluster boxes and marks each member's component.
int32_t CollectClusters(LineGroup* line, ComponentList* components, int32_t line_index,
                        const LinkEntry* link_table, const int32_t* numbers,
                        int32_t cluster_count) {
  ClusterBox* boxes = AllocateArray<ClusterBox>(cluster_count);
  if (boxes == nullptr) return STATUS_NO_MEMORY;
  for (int32_t k = 0; k < cluster_count; ++k) boxes[k] = ClusterBox{0, kBoxStart, 0, kBoxStart, 0};
  for (int32_t k = 0; k < line->member_count; ++k) {
    InkComponent& c = components->items[link_table[line->members[k]].component];
    c.cluster = numbers[k];
    c.line = line_index;
    ClusterBox& box = boxes[numbers[k]];
    ++box.component_count;
    box.left = std::min(box.left, c.left);
    box.right = std::max(box.right, c.right);
    box.top = std::min(box.top, c.top);
    box.bottom = std::max(box.bottom, c.bottom);
  }
  line->cluster_boxes = boxes;
  line->cluster_count = cluster_count;
  return STATUS_OK;
}

// Counts a gap histogram needs when the largest gap is `largest`: gaps up to
// at least kSmallestHistogramTop, never kHistogramCap or more.
int32_t HistogramSize(int32_t largest) {
  return std::max(std::min(largest, kHistogramCap - 1), kSmallestHistogramTop) + 1;
}

struct SortRange {
  int32_t lo;
  int32_t hi;
};

// Splits the range around the key of its middle element and returns where
// that element ends up: keys before it are no larger, keys after no smaller.
template <typename Key>
int32_t Partition(int32_t* members, SortRange range, const Key& key) {
  std::swap(members[range.lo + (range.hi - range.lo) / 2], members[range.lo]);
  const int32_t pivot = members[range.lo];
  const int32_t pivot_key = key(range.lo);
  int32_t i = range.lo + 1;
  int32_t j = range.hi;
  for (;;) {
    while (i < j && key(i) < pivot_key) ++i;
    while (j >= i && pivot_key < key(j)) --j;
    if (i >= j) break;
    std::swap(members[i], members[j]);
    ++i;
    --j;
  }
  members[range.lo] = members[j];
  members[j] = pivot;
  return j;
}

// Exchange passes over a short range, each one pair shorter, until a pass
// swaps nothing.
template <typename Key>
void ExchangeSort(int32_t* members, SortRange range, const Key& key) {
  for (int32_t pairs = range.hi - range.lo; pairs > 0; --pairs) {
    bool swapped = false;
    for (int32_t k = range.lo; k < range.lo + pairs; ++k) {
      if (key(k + 1) < key(k)) {
        std::swap(members[k], members[k + 1]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

}  // namespace

int32_t SplitLineIntoClusters(LineGroup* line, ComponentList* components, int32_t line_index,
                              const LinkEntry* link_table) {
  const int32_t n = line->member_count;
  if (n <= 0) return STATUS_OK;
  SortMembersByLeft(line->members, n, *components, link_table);

  ScratchArray<int32_t> widths = AllocateScratch<int32_t>(n);
  ScratchArray<int32_t> gaps = AllocateScratch<int32_t>(n);
  ScratchArray<int32_t> numbers = AllocateScratch<int32_t>(n);
  ScratchArray<int32_t> word_gaps = AllocateScratch<int32_t>(n);
  if (!widths || !gaps || !numbers || !word_gaps) return STATUS_NO_MEMORY;
  const auto [tallest, narrowest_gap] =
      MeasureMembers(*line, *components, link_table, widths.get(), gaps.get());
  if (kLoneGapPerHeight * static_cast<double>(tallest) < static_cast<double>(narrowest_gap)) {
    return STATUS_OK;
  }
  const int32_t largest_gap = *std::max_element(gaps.get(), gaps.get() + n);
  ScratchArray<int32_t> histogram = AllocateScratch<int32_t>(HistogramSize(largest_gap));
  if (!histogram) return STATUS_NO_MEMORY;

  const double threshold = WordThreshold(gaps.get(), n - 1);
  const int32_t words = NumberWords(widths.get(), gaps.get(), n, threshold, numbers.get());
  const int32_t clusters = NumberClusters(widths.get(), gaps.get(), n, words, word_gaps.get(),
                                          histogram.get(), numbers.get());
  return CollectClusters(line, components, line_index, link_table, numbers.get(), clusters);
}

void SortMembersByLeft(int32_t* members, int32_t n, const ComponentList& components,
                       const LinkEntry* link_table) {
  const auto key = [&](int32_t index) {
    return MemberComponent(members[index], components, link_table).left;
  };
  // The larger part is pushed and the smaller one sorted on, so the stack
  // never holds more ranges than the base-2 logarithm of n.
  std::array<SortRange, 64> stack;
  int32_t depth = 0;
  stack[depth++] = SortRange{0, n - 1};
  while (depth > 0) {
    SortRange range = stack[--depth];
    while (range.hi - range.lo >= kExchangeSortLength) {
      const int32_t j = Partition(members, range, key);
      if (j - range.lo <= range.hi - j) {
        if (j + 1 < range.hi) stack[depth++] = SortRange{j + 1, range.hi};
        range.hi = j - 1;
      } else {
        if (j - 1 > range.lo) stack[depth++] = SortRange{range.lo, j - 1};
        range.lo = j + 1;
      }
    }
    ExchangeSort(members, range, key);
  }
}

int32_t WordGapThreshold(const int32_t* gaps, int32_t count, int32_t* histogram) {
  int32_t largest = 0;
  for (int32_t u = 0; u < count; ++u) largest = std::max(largest, gaps[u]);
  const int32_t size = HistogramSize(largest);
  FillInts(histogram, 0, size);
  for (int32_t u = 0; u < count; ++u) {
    if (gaps[u] > 0 && gaps[u] < size) ++histogram[gaps[u]];
  }
  const int32_t* peak = std::max_element(histogram, histogram + size);
  const int32_t first_peak = static_cast<int32_t>(peak - histogram);
  int32_t last_peak = first_peak;
  for (int32_t index = first_peak + 1; index < size; ++index) {
    if (histogram[index] == *peak) last_peak = index;
  }
  if (first_peak == 1 && last_peak == 1) return kOnePixelPeakGap;
  int64_t weighted = 0;
  int64_t counted = 0;
  for (int32_t index = first_peak; index <= last_peak; ++index) {
    weighted += static_cast<int64_t>(index) * histogram[index];
    counted += histogram[index];
  }
  counted = std::max<int64_t>(counted, 1);
  // Nearest whole number, halves up.
  return static_cast<int32_t>((2 * weighted + counted) / (2 * counted));
}

}  // namespace orvalo
