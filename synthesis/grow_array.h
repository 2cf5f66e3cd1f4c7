// TGrowArray<T>: the growable array of plain records used instead of standard
// containers. Elements are moved with memory copies and never constructed or
// destroyed by the array, so T must be a plain record (data and pointers only).
// Growth is by a fixed step; every failure leaves the array unchanged and is
// reported by the result. Indices are unsigned in all comparisons.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <class T>
class TGrowArray {
  static_assert(std::is_trivially_copyable_v<T>, "TGrowArray holds plain records only");

 public:
  explicit TGrowArray(uint64_t step = 48) : growStep(step) {}
  ~TGrowArray() { Free(); }
  TGrowArray(const TGrowArray&) = delete;
  TGrowArray& operator=(const TGrowArray&) = delete;

  // Frees the buffer (elements are not destroyed).
  void Free() {
    std::free(data);
    data = nullptr;
    count = 0;
    capacity = 0;
  }

  // Capacity becomes capacity + growStep, or needed + growStep / 2 when needed
  // reaches that.
  bool Reserve(uint64_t needed) {
    if (capacity >= needed) return true;
    uint64_t grown = capacity + growStep;
    if (needed >= grown) grown = needed + growStep / 2;
    if (grown < needed || grown > SIZE_MAX / sizeof(T)) return false;  // byte size would overflow
    void* buffer = std::realloc(static_cast<void*>(data), grown * sizeof(T));
    if (buffer == nullptr) return false;
    data = static_cast<T*>(buffer);
    capacity = grown;
    return true;
  }

  // New elements are not initialised.
  bool Resize(uint64_t n) {
    if (!Reserve(n)) return false;
    count = n;
    return true;
  }

  void Clear() { count = 0; }

  // Index of the appended element, or -1.
  int64_t Append(const T& element) {
    if (!Reserve(count + 1)) return -1;
    std::memcpy(static_cast<void*>(data + count), &element, sizeof(T));
    return static_cast<int64_t>(count++);
  }

  // At or past the end, count becomes i + 1 (the gap stays uninitialised).
  bool InsertAt(uint64_t i, const T& element) {
    if (i < count) {
      if (!Reserve(count + 1)) return false;
      std::memmove(static_cast<void*>(data + i + 1), data + i, (count - i) * sizeof(T));
      std::memcpy(static_cast<void*>(data + i), &element, sizeof(T));
      ++count;
      return true;
    }
    if (!Reserve(i + 1)) return false;
    std::memcpy(static_cast<void*>(data + i), &element, sizeof(T));
    count = i + 1;
    return true;
  }

  bool WriteRange(uint64_t i, const T* source, uint64_t n) {
    if (n == 0) return true;
    if (!Reserve(i + n)) return false;
    std::memcpy(static_cast<void*>(data + i), source, n * sizeof(T));
    if (i + n > count) count = i + n;
    return true;
  }

  T* Last() const { return count == 0 ? nullptr : data + count - 1; }
  T* Data() const { return count == 0 ? nullptr : data; }
  T& operator[](uint64_t i) const { return data[i]; }

  T* data = nullptr;
  uint64_t count = 0;
  uint64_t capacity = 0;
  uint64_t growStep;
};

// Position of key x among the ascending float keys that begin each element:
// >= 0 an equal key (the insertion index), -1 empty array, -2 beyond the last key,
// -lo - 3 before element lo, -lo - 4 after it. InsertionIndex turns a code into
// the index at which inserting keeps the keys sorted.
template <class T>
int64_t FindSortedFloat(const TGrowArray<T>& array, float x) {
  static_assert(sizeof(T) >= sizeof(float));
  const uint64_t n = array.count;
  auto key = [&](int64_t i) {
    float k;
    std::memcpy(&k, array.data + i, sizeof(float));
    return k;
  };
  if (n == 0) return -1;
  if (x > key(static_cast<int64_t>(n) - 1)) return -2;
  int64_t lo = 0;
  int64_t hi = static_cast<int64_t>(n) - 1;
  while (lo < hi) {
    const int64_t mid = (lo + hi) / 2;
    const float k = key(mid);
    if (x == k || x != x || k != k) return mid;
    if (x >= k) lo = mid + 1;
    else hi = mid - 1;
  }
  const float k = key(lo);
  if (x < k) return -lo - 3;
  if (x > k) return -lo - 4;
  return lo;
}

inline uint64_t InsertionIndex(int64_t code, uint64_t count) {
  if (code >= 0) return static_cast<uint64_t>(code);
  if (code == -1) return 0;
  if (code == -2) return count;
  return static_cast<uint64_t>(-code - 3);
}
