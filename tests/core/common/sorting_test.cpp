/*
 * Tests the float sorts QuickSort and BubbleSort, and QuickSortIndexed, which moves a parallel int
 * index along with each value it reorders. ExpectSortedWithIndex checks that the result is ordered
 * in the requested direction. It also checks that the index is a permutation of 1..n that maps
 * every sorted value back to its original position. Short inputs pin the exact order of ties.
 * Longer ones compare the indexed and plain sorts on seeded data with many ties, and run
 * million-element ascending, descending, constant, organ-pipe and random shapes in both
 * directions.
 */
#include "common/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

using namespace kw::common;

namespace {

// Builds the 1-based positions 1..n; the index entries use this base, which is why the helper
// subtracts 1 before looking up the original value.
std::vector<int> Iota(std::size_t n) {
  std::vector<int> index(n);
  std::iota(index.begin(), index.end(), 1);
  return index;
}

// The values sorted, and every index entry still pointing at its value's original position.
void ExpectSortedWithIndex(const std::vector<float>& original, const std::vector<float>& sorted,
                           const std::vector<int>& index, bool descending) {
  ASSERT_EQ(sorted.size(), original.size());
  if (descending) {
    EXPECT_TRUE(std::is_sorted(sorted.rbegin(), sorted.rend()));
  } else {
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  }
  // Sorting a copy of the index and comparing it with 1..n proves that no entry was lost or
  // duplicated during the sort.
  std::vector<int> seen(index);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, Iota(original.size()));
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // Streaming i names the first sorted position whose index entry points at a different value.
    ASSERT_EQ(sorted[i], original[static_cast<std::size_t>(index[i] - 1)]) << i;
  }
}

}  // namespace

TEST(Sorting, ShortRangesBubbleStably) {
  std::vector<float> v = {3, 1, 2};
  QuickSort(v, false);
  EXPECT_EQ(v, (std::vector<float>{1, 2, 3}));
  QuickSort(v, true);
  EXPECT_EQ(v, (std::vector<float>{3, 2, 1}));

  std::vector<float> values = {5, 3, 9};
  std::vector<int> index = {1, 2, 3};
  QuickSortIndexed(values, index, false);
  EXPECT_EQ(values, (std::vector<float>{3, 5, 9}));
  // Worked: 5,3,9 becomes 3,5,9; the 3 came from position 2, the 5 from 1 and the 9 from 3, hence
  // 2,1,3.
  EXPECT_EQ(index, (std::vector<int>{2, 1, 3}));

  // Nine elements go to the bubble sort: equal values keep their order, index and all.
  std::vector<float> ties = {2, 1, 2, 1, 2, 1, 0, 2, 1};
  std::vector<int> tieIndex = Iota(9);
  QuickSortIndexed(ties, tieIndex, false);
  // Ascending: the 0 from position 7 comes first, then the 1s from 2,4,6,9 and the 2s from
  // 1,3,5,8, each group in its original order.
  EXPECT_EQ(tieIndex, (std::vector<int>{7, 2, 4, 6, 9, 1, 3, 5, 8}));
  // Reset, because the previous call sorted both vectors in place.
  ties = {2, 1, 2, 1, 2, 1, 0, 2, 1};
  tieIndex = Iota(9);
  QuickSortIndexed(ties, tieIndex, true);
  // Descending also keeps equal values in their original order: the 2s first, then the 1s, and the
  // 0 from position 7 last.
  EXPECT_EQ(tieIndex, (std::vector<int>{1, 3, 5, 8, 2, 4, 6, 9, 7}));

  std::vector<float> bubble = {4, -1, 4, 0};
  BubbleSort(bubble, true);
  EXPECT_EQ(bubble, (std::vector<float>{4, 4, 0, -1}));

  std::vector<float> empty;
  QuickSort(empty, false);
  // An empty vector and a one-element span have nothing to reorder; these calls only have to
  // return without failing.
  BubbleSort(std::span<float>(bubble).first(1), false);
  // Three values with a two-entry index is refused with invalid_argument, because the lengths must
  // match.
  EXPECT_THROW(QuickSortIndexed(v, std::span<int>(index).first(2), false), std::invalid_argument);
}

TEST(Sorting, PartitionedRanges) {
  // Twelve elements, the first the largest: the pivot ends at the last place.
  std::vector<float> v = {99, 5, 3, 8, 1, 7, 2, 6, 4, 0, 9, 5};
  const std::vector<float> original = v;
  std::vector<int> index = Iota(v.size());
  QuickSortIndexed(v, index, false);
  ExpectSortedWithIndex(original, v, index, false);
  // The 99 at position 1 is the largest value, so after sorting its index entry sits at the end.
  EXPECT_EQ(index.back(), 1);

  for (const bool descending : {false, true}) {
    // Reseeded inside the direction loop, so that both directions sort the same values.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> dist(-50, 50);  // many ties
    for (const std::size_t n : {10u, 11u, 100u, 5000u}) {
      std::vector<float> values(n);
      for (float& x : values) x = static_cast<float>(dist(rng));
      const std::vector<float> before = values;
      std::vector<int> idx = Iota(n);
      QuickSortIndexed(values, idx, descending);
      ExpectSortedWithIndex(before, values, idx, descending);
      std::vector<float> plain = before;
      QuickSort(plain, descending);
      // The plain sort must give the same value order as the indexed sort.
      EXPECT_EQ(plain, values);
    }
  }
}

TEST(Sorting, MillionElementsOfEveryShape) {
  constexpr std::size_t n = 1'000'000;
  std::vector<std::vector<float>> shapes;
  std::vector<float> ascending(n);
  std::iota(ascending.begin(), ascending.end(), 0.0f);
  shapes.push_back(ascending);
  shapes.emplace_back(ascending.rbegin(), ascending.rend());
  shapes.emplace_back(n, 7.0f);
  std::vector<float> organ(n);  // rises then falls
  // min(i, n - i) climbs from 0 to n/2 at the middle and then falls back to 1.
  for (std::size_t i = 0; i < n; ++i) organ[i] = static_cast<float>(std::min(i, n - i));
  shapes.push_back(organ);
  std::vector<float> random(n);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> dist(0, 1000);
  for (float& x : random) x = dist(rng);
  shapes.push_back(random);

  for (const bool descending : {false, true}) {
    for (std::size_t s = 0; s < shapes.size(); ++s) {
      // A copy, so the unsorted shape stays available as the reference for the check.
      std::vector<float> values = shapes[s];
      std::vector<int> index = Iota(n);
      QuickSortIndexed(values, index, descending);
      ExpectSortedWithIndex(shapes[s], values, index, descending);
    }
  }
}
