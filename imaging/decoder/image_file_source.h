// The bytes of an image file, from an open file or from memory, handed to FreeImage
// through its handle I/O. A read that runs past the end delivers what there is and is
// counted; it writes nothing beyond the bytes it delivers, since a decoder may name a
// length larger than its buffer, unless told that the decoder's lengths are its buffers'.
// A decoder that goes on reading at the end regardless (FreeImage's XBM reader waits
// there for the rest of its data for ever) is stopped: the read that makes
// kMaxEmptyReads reads that got nothing throws TDecoderStuckAtTheEnd, which ends the
// decode as damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "imaging/free_image.h"

struct TDecoderStuckAtTheEnd {};

class TImageFileSource {
 public:
  // Far more than a decoder that heeds the end makes (it stops at the first), and made in
  // a few milliseconds by one that does not.
  static constexpr uint32_t kMaxEmptyReads = 1 << 16;

  TImageFileSource() = default;
  ~TImageFileSource();
  TImageFileSource(const TImageFileSource&) = delete;
  TImageFileSource& operator=(const TImageFileSource&) = delete;

  // Takes over fd; false when it is no regular file or its size cannot be had.
  bool OpenDescriptor(int fd);
  // Borrows the bytes: the caller keeps them alive while this source is used.
  void OpenMemory(const void* data, size_t byteCount);

  // The I/O table and handle to pass to FreeImage's *FromHandle calls.
  FreeImageIO* Io() { return &io_; }
  fi_handle Handle() { return this; }
  uint64_t Size() const { return size_; }

  // The bytes end at end where it lies before their end: what follows is no part of the
  // image (container_end.h). Reads and checks alike see the shorter bytes.
  void EndAt(uint64_t end) { size_ = end < size_ ? end : size_; }
  // The decoder reads these bytes in place of the first ones of the file (a form of the
  // file it can decode: classic_bitmap_head.h); ReadAt, for the file's own checks, still
  // reads the file as it is.
  void ReplaceHead(std::vector<uint8_t> head) { head_ = std::move(head); }
  // Back to the first byte, with the counts of reads past the end cleared.
  void Rewind();
  // Whether a read past the end fills the rest of its buffer with zeros, so that the
  // decoder does not go on with the buffer's old bytes: only for decoders whose every
  // read names the length of their own buffer.
  void PadShortReads(bool pad) { pad_ = pad; }
  // Reads since the last Rewind that asked for bytes past the end: those that got
  // some of their bytes, and those that got none (they began at or after the end).
  uint32_t PartReads() const { return partReads_; }
  uint32_t EmptyReads() const { return emptyReads_; }
  // Reads since the last Rewind that asked for no bytes at all.
  uint32_t ZeroLengthReads() const { return zeroLengthReads_; }

  // Up to count bytes from offset, for checks of the file's own: neither the position
  // nor the counts change. Returns the bytes read.
  size_t ReadAt(uint64_t offset, void* into, size_t count);

 private:
  uint64_t Fetch(uint64_t offset, void* into, uint64_t count);
  static unsigned Read(void* buffer, unsigned size, unsigned count, fi_handle handle);
  static unsigned Write(void* buffer, unsigned size, unsigned count, fi_handle handle);
  static int Seek(fi_handle handle, long offset, int origin);
  static long Tell(fi_handle handle);

  FreeImageIO io_{&Read, &Write, &Seek, &Tell};
  FILE* file_ = nullptr;
  const uint8_t* memory_ = nullptr;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
  uint64_t filePosition_ = 0;  // where the stdio stream stands
  uint32_t partReads_ = 0;
  uint32_t emptyReads_ = 0;
  uint32_t zeroLengthReads_ = 0;
  bool pad_ = false;
  std::vector<uint8_t> head_;
};
