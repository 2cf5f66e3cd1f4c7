// Reading a file's own bytes for the checks of pixel_data_extent.h and jpeg_scan_walk.h and
// the sizes of declared_pixels.h and least_file_length.h: numbers in either byte order, and
// the bytes in order from an offset, read in blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/decoder/image_file_source.h"

inline uint32_t Little16(const uint8_t* p) { return p[0] | (uint32_t{p[1]} << 8); }
inline uint32_t Little32(const uint8_t* p) { return Little16(p) | (Little16(p + 2) << 16); }
inline uint32_t Big16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
inline uint64_t Big32(const uint8_t* p) { return (uint64_t{Big16(p)} << 16) | Big16(p + 2); }
inline uint64_t Big64(const uint8_t* p) { return (Big32(p) << 32) | Big32(p + 4); }

class TByteWalker {
 public:
  TByteWalker(TImageFileSource& source, uint64_t start) : source_(source), next_(start) {}

  // Where the next byte lies.
  uint64_t Position() const { return next_ - (filled_ - used_); }

  // False at the end of the file.
  bool Next(uint8_t& byte) {
    if (used_ == filled_) {
      filled_ = next_ < source_.Size() ? source_.ReadAt(next_, block_, sizeof block_) : 0;
      next_ += filled_;
      used_ = 0;
      if (filled_ == 0) return false;
    }
    byte = block_[used_++];
    return true;
  }

  // The next count bytes into `into`; false when the file ends first.
  bool Read(uint8_t* into, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (!Next(into[i])) return false;
    return true;
  }

  // Moves past the next byte of the value; false when the file ends first.
  bool SkipPast(uint8_t value) {
    for (;;) {
      const void* found = std::memchr(block_ + used_, value, filled_ - used_);
      if (found != nullptr) {
        used_ = static_cast<size_t>(static_cast<const uint8_t*>(found) - block_) + 1;
        return true;
      }
      used_ = filled_;
      uint8_t byte;
      if (!Next(byte)) return false;
      if (byte == value) return true;
    }
  }

  // Moves past count bytes; false when the file ends first.
  bool Skip(uint64_t count) {
    if (count <= filled_ - used_) {
      used_ += count;
      return true;
    }
    next_ = Position() + count;
    used_ = filled_ = 0;
    return next_ <= source_.Size();
  }

 private:
  TImageFileSource& source_;
  uint64_t next_;
  uint8_t block_[1 << 16];
  size_t filled_ = 0;
  size_t used_ = 0;
};
