// The decoders' reader: a read past the end delivers what there is, is counted, and
// writes nothing beyond it, however large a length the decoder names.
#include "imaging/decoder/image_file_source.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The same ten bytes from memory and from a file descriptor.
std::unique_ptr<TImageFileSource> OpenTenBytes(bool fromFile, const uint8_t (&bytes)[10]) {
  auto source = std::make_unique<TImageFileSource>();
  if (!fromFile) {
    source->OpenMemory(bytes, sizeof bytes);
    return source;
  }
  const int fd = memfd_create("ten_bytes", MFD_CLOEXEC);
  EXPECT_EQ(write(fd, bytes, sizeof bytes), static_cast<ssize_t>(sizeof bytes));
  EXPECT_TRUE(source->OpenDescriptor(fd));
  return source;
}

TEST(ImageFileSource, ReadsPastTheEndDeliverWhatThereIsAndWriteNothingMore) {
  static const uint8_t kBytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (const bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "file" : "memory");
    std::unique_ptr<TImageFileSource> source = OpenTenBytes(fromFile, kBytes);
    FreeImageIO* io = source->Io();
    std::vector<uint8_t> buffer(4096, 0xAA);

    // Six bytes asked from byte 7: three delivered, the rest of the buffer untouched.
    ASSERT_EQ(io->seek_proc(source->Handle(), 7, SEEK_SET), 0);
    EXPECT_EQ(io->read_proc(buffer.data(), 1, 6, source->Handle()), 3u);
    EXPECT_EQ(buffer[2], 10);
    EXPECT_EQ(buffer[3], 0xAA);
    EXPECT_EQ(source->PartReads(), 1u);

    // A length far beyond the buffer, as a damaged header makes a decoder ask: ten bytes.
    source->Rewind();
    EXPECT_EQ(io->read_proc(buffer.data(), 1, 1u << 30, source->Handle()), 10u);
    for (size_t i = 10; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAA) << i;

    // Whole items only: two four-byte items of the ten bytes.
    source->Rewind();
    EXPECT_EQ(io->read_proc(buffer.data(), 4, 1u << 28, source->Handle()), 2u);

    // From the end on, nothing at all.
    std::fill(buffer.begin(), buffer.end(), 0xAA);
    EXPECT_EQ(io->read_proc(buffer.data(), 1, 100, source->Handle()), 0u);
    EXPECT_EQ(buffer[0], 0xAA);
    EXPECT_EQ(source->EmptyReads(), 1u);
    EXPECT_EQ(source->PartReads(), 1u);
  }
}

}  // namespace
