// Bytes that end right before inaccessible pages: a read or write past the end faults at once
// instead of reaching other memory, as at the end of a buffer an image editor maps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GuardedBytes {
 public:
  // `size` bytes, all `fill`, followed by at least `guardBytes` (at least one page) that no
  // access may reach.
  GuardedBytes(size_t size, size_t guardBytes, uint8_t fill);
  ~GuardedBytes();
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  uint8_t& operator[](size_t i) { return data_[i]; }
  std::vector<uint8_t> Copy() const { return {data_, data_ + size_}; }

 private:
  void* mapping_ = nullptr;
  size_t mappingBytes_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};
