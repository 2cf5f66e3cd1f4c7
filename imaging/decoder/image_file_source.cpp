/*
 * Serves an image file's bytes from memory or from a stdio stream, clipped to size_, through
 * Fetch. ReadAt uses Fetch directly for the file's own checks. FreeImage's Read, Seek and Tell
 * callbacks, reached through io_, keep their own position_, lay head_ over the first bytes and
 * count short reads. Rewind clears both position and counts between decodes.
 */
#include "imaging/decoder/image_file_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

TImageFileSource::~TImageFileSource() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TImageFileSource::OpenDescriptor(int fd) {
  file_ = fdopen(fd, "rb");
  if (file_ == nullptr) {
    close(fd);
    return false;
  }
  struct stat info{};
  // On this failure file_ stays set, so the destructor still closes the stream and with it fd.
  if (fstat(fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size_ = static_cast<uint64_t>(info.st_size);
  filePosition_ = std::numeric_limits<uint64_t>::max();  // wherever the descriptor stands: seek first
  return true;
}

void TImageFileSource::OpenMemory(const void* data, size_t byteCount) {
  memory_ = static_cast<const uint8_t*>(data);
  size_ = byteCount;
}

void TImageFileSource::Rewind() {
  position_ = 0;
  partReads_ = emptyReads_ = zeroLengthReads_ = 0;
}

uint64_t TImageFileSource::Fetch(uint64_t offset, void* into, uint64_t count) {
  // An offset at or past size_ leaves nothing available; with size 10, offset 7 and count 6, three
  // bytes are copied.
  const uint64_t available = offset < size_ ? size_ - offset : 0;
  uint64_t got = count < available ? count : available;
  if (got == 0) return 0;
  if (file_ == nullptr) {
    std::memcpy(into, memory_ + offset, got);
    return got;
  }
  // The stream is moved only when a seek left it elsewhere: seeking drops its buffer.
  if (filePosition_ != offset && fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) {
    // The stream's place is unknown after a failed seek, so the next Fetch seeks again.
    filePosition_ = std::numeric_limits<uint64_t>::max();
    return 0;
  }
  got = std::fread(into, 1, got, file_);
  filePosition_ = offset + got;
  return got;
}

size_t TImageFileSource::ReadAt(uint64_t offset, void* into, size_t count) {
  return static_cast<size_t>(Fetch(offset, into, count));
}

unsigned TImageFileSource::Read(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto& self = *static_cast<TImageFileSource*>(handle);
  const uint64_t wanted = static_cast<uint64_t>(size) * count;
  if (wanted == 0) {
    ++self.zeroLengthReads_;
    return 0;
  }
  const uint64_t got = self.Fetch(self.position_, buffer, wanted);
  // head_ replaces only fetched bytes inside its range: with a 4-byte head, position 2 and 6 bytes
  // got, buffer[0..1] become head_[2..3].
  if (self.position_ < self.head_.size()) {
    const uint64_t replaced = std::min<uint64_t>(got, self.head_.size() - self.position_);
    std::memcpy(buffer, self.head_.data() + self.position_, replaced);
  }
  self.position_ += got;
  if (got < wanted) {
    ++(got == 0 ? self.emptyReads_ : self.partReads_);
    // The throw comes before any padding and passes out through FreeImage's reader.
    if (self.emptyReads_ >= kMaxEmptyReads) throw TDecoderStuckAtTheEnd();
    if (self.pad_) std::memset(static_cast<uint8_t*>(buffer) + got, 0, wanted - got);
  }
  // Only whole items count: 10 bytes of 4-byte items gives 2, though position_ moved by all 10.
  return static_cast<unsigned>(got / size);
}

unsigned TImageFileSource::Write(void*, unsigned, unsigned, fi_handle) { return 0; }

int TImageFileSource::Seek(fi_handle handle, long offset, int origin) {
  auto& self = *static_cast<TImageFileSource*>(handle);
  int64_t base = 0;
  if (origin == SEEK_CUR) base = static_cast<int64_t>(self.position_);
  else if (origin == SEEK_END) base = static_cast<int64_t>(self.size_);
  else if (origin != SEEK_SET) return -1;
  const int64_t target = base + offset;
  if (target < 0) return -1;
  // A target past the end is accepted; reads from there get nothing and count as empty.
  self.position_ = static_cast<uint64_t>(target);
  return 0;
}

long TImageFileSource::Tell(fi_handle handle) {
  const uint64_t position = static_cast<TImageFileSource*>(handle)->position_;
  return position > static_cast<uint64_t>(std::numeric_limits<long>::max()) ? -1 : static_cast<long>(position);
}
