/*
 * Checks TGrowArray's growth sizes, its writes past the end and its unchanged state after a failed
 * growth. It then checks that FindSortedFloat codes, turned into indices by InsertionIndex, keep a
 * float-keyed array sorted under random insertion.
 */
#include "synthesis/grow_array.h"

#include <gtest/gtest.h>

namespace {

struct Keyed {
  float key;
  int tag;
};

TEST(GrowArray, ReserveGrowsByStepOrHalfAStepPastTheRequest) {
  TGrowArray<int> a;
  ASSERT_TRUE(a.Reserve(30));
  EXPECT_EQ(a.capacity, 48u);
  TGrowArray<int> b;
  ASSERT_TRUE(b.Reserve(100));
  EXPECT_EQ(b.capacity, 124u);
  // Reserve sets only the capacity: count stays 0, and Data() still reports nullptr while the
  // array is empty.
  EXPECT_EQ(b.count, 0u);
  EXPECT_EQ(b.Data(), nullptr);
}

TEST(GrowArray, AppendInsertAndWriteRangeKeepOrder) {
  TGrowArray<int> a;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Append(i), i);
  EXPECT_EQ(a.capacity, 144u);  // one reallocation per step
  ASSERT_TRUE(a.InsertAt(1, -1));
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[1], -1);
  EXPECT_EQ(a[2], 1);
  EXPECT_EQ(*a.Last(), 99);

  ASSERT_TRUE(a.InsertAt(500, 7));  // far past the end
  // Inserting past the end extends count to index + 1, here 501.
  EXPECT_EQ(a.count, 501u);
  EXPECT_EQ(a[500], 7);

  const int more[3] = {4, 5, 6};
  ASSERT_TRUE(a.WriteRange(600, more, 3));
  EXPECT_EQ(a.count, 603u);
  // A range that ends inside the array overwrites in place, so count stays 603 and a[1] becomes 5.
  ASSERT_TRUE(a.WriteRange(0, more, 2));
  EXPECT_EQ(a.count, 603u);
  EXPECT_EQ(a[1], 5);
  a.Clear();
  EXPECT_EQ(a.Last(), nullptr);
  // Clear drops the elements but keeps the storage, so Last has nothing to return.
  EXPECT_GT(a.capacity, 0u);
}

TEST(GrowArray, FailedGrowthLeavesTheArrayUnchanged) {
  TGrowArray<int> a;
  ASSERT_EQ(a.Append(3), 0);
  int* before = a.data;
  // 2^62 ints cannot be allocated, and both calls fail without touching data, count or capacity.
  EXPECT_FALSE(a.Reserve(uint64_t(1) << 62));
  EXPECT_FALSE(a.Resize(uint64_t(1) << 62));
  EXPECT_EQ(a.data, before);
  EXPECT_EQ(a.count, 1u);
  EXPECT_EQ(a.capacity, 48u);
  EXPECT_TRUE(a.WriteRange(uint64_t(1) << 62, nullptr, 0));  // n = 0 never grows
}

TEST(FindSortedFloat, PositionCodesAndInsertionIndices) {
  TGrowArray<Keyed> a;
  EXPECT_EQ(FindSortedFloat(a, 1.0f), -1);
  for (float k : {1.0f, 2.0f, 2.0f, 5.0f}) a.Append(Keyed{k, 0});
  struct Case {
    float key;
    int64_t code;
    uint64_t index;
  };
  // Present keys give their index, with the duplicate 2.0 reported at 1 where the bisection meets
  // it. Absent keys give negative codes that InsertionIndex turns into the sorted insertion point.
  const Case cases[] = {{2.0f, 1, 1}, {1.5f, -4, 1}, {6.0f, -2, 4}, {0.5f, -3, 0},
                        {1.0f, 0, 0}, {5.0f, 3, 3},  {3.0f, -6, 3}};
  for (const Case& c : cases) {
    const int64_t code = FindSortedFloat(a, c.key);
    EXPECT_EQ(code, c.code) << c.key;
    EXPECT_EQ(InsertionIndex(code, a.count), c.index) << c.key;
  }
}

TEST(FindSortedFloat, InsertingAtTheFoundIndexKeepsKeysSorted) {
  TGrowArray<Keyed> a;
  uint32_t x = 12345;
  for (int i = 0; i < 300; ++i) {
    // A fixed-seed linear congruential step makes the run repeatable, and keys modulo 97 repeat
    // often, which tests duplicates.
    x = x * 1664525u + 1013904223u;
    const float key = static_cast<float>(x % 97);
    ASSERT_TRUE(a.InsertAt(InsertionIndex(FindSortedFloat(a, key), a.count), Keyed{key, i}));
  }
  for (uint64_t i = 1; i < a.count; ++i) EXPECT_LE(a[i - 1].key, a[i].key);
}

}  // namespace
