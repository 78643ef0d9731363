#include "common/sorting.h"

#include <bit>
#include <stdexcept>
#include <utility>

namespace kw::common {

namespace {

// Ranges shorter than this go to the bubble sort.
constexpr std::size_t kBubbleRange = 10;

// The values of a sort, with the index entries that travel with them (or none).
class Series {
 public:
  Series(std::span<float> values, std::span<int> index) : values_(values), index_(index) {}

  float operator[](std::size_t i) const { return values_[i]; }
  void Swap(std::size_t i, std::size_t j) {
    std::swap(values_[i], values_[j]);
    if (!index_.empty()) std::swap(index_[i], index_[j]);
  }

 private:
  std::span<float> values_;
  std::span<int> index_;
};

// Bubble sort of [first, last]: a pass runs from the back and swaps strictly misordered
// neighbours, so equal values keep their order.
void BubbleSortRange(Series& s, std::size_t first, std::size_t last, bool descending) {
  if (last <= first) return;
  const float sign = descending ? -1.0f : 1.0f;
  bool swapped = true;
  for (std::size_t a = first + 1; swapped && a <= last; ++a) {
    swapped = false;
    for (std::size_t k = last; k >= a; --k) {
      if ((s[k - 1] - s[k]) * sign > 0) {
        s.Swap(k - 1, k);
        swapped = true;
      }
    }
  }
}

// True when a belongs after b in the sorted order.
bool After(float a, float b, bool descending) { return descending ? a < b : a > b; }

// Partition of [first, last] about the pivot s[first]; returns the pivot's final position. Left
// of it every value is at most the pivot, right of it at least (the reverse when descending).
std::size_t Partition(Series& s, std::size_t first, std::size_t last, bool descending) {
  const float pivot = s[first];
  std::size_t i = first;
  std::size_t j = last;
  while (i < j) {
    while (!After(s[i], pivot, descending) && i < j) ++i;
    while (After(s[j], pivot, descending)) --j;  // stops at `first`, which holds the pivot
    if (i >= j) break;
    s.Swap(i, j);
  }
  s.Swap(first, j);
  return j;
}

void SiftDown(Series& s, std::size_t base, std::size_t root, std::size_t count, bool descending) {
  for (;;) {
    std::size_t child = 2 * root + 1;
    if (child >= count) return;
    if (child + 1 < count && After(s[base + child + 1], s[base + child], descending)) ++child;
    if (!After(s[base + child], s[base + root], descending)) return;
    s.Swap(base + root, base + child);
    root = child;
  }
}

// Heap sort of [first, last], for ranges on which the partitioning degenerates.
void HeapSortRange(Series& s, std::size_t first, std::size_t last, bool descending) {
  const std::size_t count = last - first + 1;
  for (std::size_t root = count / 2; root-- > 0;) SiftDown(s, first, root, count, descending);
  for (std::size_t end = count - 1; end > 0; --end) {
    s.Swap(first, first + end);
    SiftDown(s, first, 0, end, descending);
  }
}

// Quicksort of [first, last] that recurses into the shorter part only and gives the range to the
// heap sort when `depth` partitions have not made it short.
void QuickSortRange(Series& s, std::size_t first, std::size_t last, bool descending, int depth) {
  while (last >= first && last - first + 1 >= kBubbleRange) {
    if (depth-- <= 0) {
      HeapSortRange(s, first, last, descending);
      return;
    }
    const std::size_t p = Partition(s, first, last, descending);
    if (p - first < last - p) {
      if (p > first) QuickSortRange(s, first, p - 1, descending, depth);
      first = p + 1;
    } else {
      if (p < last) QuickSortRange(s, p + 1, last, descending, depth);
      if (p == first) return;
      last = p - 1;
    }
  }
  if (last >= first) BubbleSortRange(s, first, last, descending);
}

void Sort(Series s, std::size_t size, bool descending) {
  if (size < 2) return;
  const int depth = 2 * static_cast<int>(std::bit_width(size));
  QuickSortRange(s, 0, size - 1, descending, depth);
}

}  // namespace

void QuickSort(std::span<float> values, bool descending) { Sort(Series(values, {}), values.size(), descending); }

void QuickSortIndexed(std::span<float> values, std::span<int> index, bool descending) {
  if (index.size() != values.size()) throw std::invalid_argument("QuickSortIndexed: index and values differ in length");
  Sort(Series(values, index), values.size(), descending);
}

void BubbleSort(std::span<float> values, bool descending) {
  if (values.size() < 2) return;
  Series s(values, {});
  BubbleSortRange(s, 0, values.size() - 1, descending);
}

}  // namespace kw::common
