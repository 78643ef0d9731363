#pragma once
// In-place sorting of single-precision series, ascending or descending: the duration curves and
// sorted graphs of metered data, the reports that sort interval values with their positions, and
// the day editor.
//
// The quicksorts take the first element of a range as pivot and hand ranges of fewer than 10
// elements to the bubble sort, which keeps equal values in their order; in longer ranges the
// order of equal values (and of their index entries) may change. Ranges whose partitioning
// degenerates (already ordered or all-equal data) are finished by a heap sort once the
// partitioning has gone 2·log2(n) levels deep, so every input sorts in O(n log n) time and with
// a stack depth of O(log n).

#include <span>

namespace kw::common {

// Sorts the values.
void QuickSort(std::span<float> values, bool descending);

// Sorts the values and moves the index entries along with them, so that the caller (who fills
// the index with 1, 2, 3, … first) learns where each sorted value came from. The index must be
// as long as the values (std::invalid_argument otherwise).
void QuickSortIndexed(std::span<float> values, std::span<int> index, bool descending);

// Bubble sort: each pass carries the smallest remaining value (the largest when descending) to
// the front; equal values never swap. Quadratic: for short series.
void BubbleSort(std::span<float> values, bool descending);

}  // namespace kw::common
