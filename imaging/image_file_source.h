// The bytes of an image file, from disk or from memory, handed to FreeImage through
// its handle I/O. A read that runs past the end delivers what there is, fills the
// rest of the reader's buffer with zeros and is counted: a decoder then neither
// works on stale memory nor passes a cut file off as a whole one.
#pragma once

#include <FreeImage.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

class TImageFileSource {
 public:
  TImageFileSource() = default;
  ~TImageFileSource();
  TImageFileSource(const TImageFileSource&) = delete;
  TImageFileSource& operator=(const TImageFileSource&) = delete;

  // False when the file cannot be opened or its size cannot be had.
  bool OpenFile(const char* utf8Path);
  // Borrows the bytes: the caller keeps them alive while this source is used.
  void OpenMemory(const void* data, size_t byteCount);

  // The I/O table and handle to pass to FreeImage's *FromHandle calls.
  FreeImageIO* Io() { return &io_; }
  fi_handle Handle() { return this; }

  // Back to the first byte, with the counts of reads past the end cleared.
  void Rewind();
  // Reads since the last Rewind that asked for bytes past the end: those that got
  // some of their bytes, and those that got none (they began at or after the end).
  uint32_t PartReads() const { return partReads_; }
  uint32_t EmptyReads() const { return emptyReads_; }
  // Reads since the last Rewind that asked for no bytes at all.
  uint32_t ZeroLengthReads() const { return zeroLengthReads_; }

 private:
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
};
