// Decoders that go on reading at the end of their file whatever it gives them: the source
// stops them, so that a damaged file is refused at once, not when the worker's processor
// limit ends it. FreeImage's XBM reader is one: it waits at the end for the rest of its
// data, and takes it from any hexadecimal digits it meets on the way, so that a damaged
// file followed by other text is refused by the check of its values.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "imaging/decoder/image_decoding.h"
#include "imaging/decoder/image_file_source.h"

namespace {

TEST(DecoderStuckAtTheEnd, IsStoppedByTheRead) {
  static const uint8_t kBytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  TImageFileSource source;
  source.OpenMemory(kBytes, sizeof kBytes);
  FreeImageIO* io = source.Io();
  uint8_t byte = 0;
  ASSERT_EQ(io->seek_proc(source.Handle(), 0, SEEK_END), 0);
  for (uint32_t i = 1; i < TImageFileSource::kMaxEmptyReads; ++i)
    ASSERT_EQ(io->read_proc(&byte, 1, 1, source.Handle()), 0u) << i;
  EXPECT_THROW(io->read_proc(&byte, 1, 1, source.Handle()), TDecoderStuckAtTheEnd);
  // A new decode starts afresh.
  source.Rewind();
  EXPECT_EQ(io->read_proc(&byte, 1, 1, source.Handle()), 1u);
  EXPECT_EQ(byte, 1);
}

// Whether pixel (x, y) of the XBM fixtures is set (black).
bool BitOf(int x, int y) { return (x * 3 + y * 5) % 7 < 3; }

// An XBM file of width x height pixels that declares the given size, its rows one after
// the other, a row left out where droppedRow is one.
std::string Xbm(int width, int height, int declaredWidth, int declaredHeight, int droppedRow = -1) {
  std::string text = "#define fixture_width " + std::to_string(declaredWidth) + "\n#define fixture_height " +
                     std::to_string(declaredHeight) + "\nstatic char fixture_bits[] = {\n";
  const char* separator = "";
  for (int y = 0; y < height; ++y) {
    if (y == droppedRow) continue;
    for (int x0 = 0; x0 < width; x0 += 8) {
      unsigned value = 0;
      for (int bit = 0; bit < 8 && x0 + bit < width; ++bit) value |= BitOf(x0 + bit, y) ? 1u << bit : 0u;
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x", value);
      text += separator;
      text += hex;
      separator = ",";
    }
    separator = ",\n";
  }
  return text + "\n};\n";
}

// The 8-bit rows a decode sends.
class TRows : public TDecodeOutput {
 public:
  void Format(TImageFileFormat) override {}
  void ExpectPixels(uint64_t, bool) override {}
  bool BeginPixels(uint32_t width, uint32_t) override {
    this->width = width;
    return true;
  }
  bool WriteRows(const void* rows, size_t byteCount) override {
    pixels.append(static_cast<const char*>(rows), byteCount);
    return true;
  }

  uint32_t width = 0;
  std::string pixels;
};

int DecodeXbm(const std::string& text, TRows& rows) {
  TImageFileSource source;
  source.OpenMemory(text.data(), text.size());
  TDecodeRequest request;
  request.fromMemory = 1;
  return DecodeImageFile(source, request, rows);
}

// Runs work in a child process that may use the processor for 20 seconds, far more than
// its decodes need; returns its exit code, or -1 when the system ended it.
int ExitCodeWithinProcessorTime(const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit seconds{20, 21};
    setrlimit(RLIMIT_CPU, &seconds);
    _exit(work());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DecoderStuckAtTheEnd, DamagedXbmFilesAreRefusedAndWholeOnesLoad) {
  constexpr int kWidth = 20, kHeight = 6;
  const std::string whole = Xbm(kWidth, kHeight, kWidth, kHeight);
  // Text after the list, with hexadecimal digits the decoder takes for values.
  const std::string other = "/* 1 of 2 */\nint b = 7, c = 9;\n";
  for (const std::string& text : {whole, whole + other}) {
    TRows rows;
    ASSERT_EQ(DecodeXbm(text, rows), 0);
    ASSERT_EQ(rows.width, static_cast<uint32_t>(kWidth));
    ASSERT_EQ(rows.pixels.size(), size_t{kWidth} * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        ASSERT_EQ(static_cast<uint8_t>(rows.pixels[3 * (y * kWidth + x)]), BitOf(x, y) ? 0 : 255)
            << x << "," << y;
  }

  const std::string cut = whole.substr(0, whole.size() * 2 / 3);
  const std::string rowDropped = Xbm(kWidth, kHeight, kWidth, kHeight, 2);
  const std::string taller = Xbm(kWidth, kHeight, kWidth, kHeight + 1);
  const std::vector<std::pair<std::string, std::string>> damaged = {
      {"cut", cut},
      {"cut after its last value", whole.substr(0, whole.find("\n};"))},
      {"a row dropped", rowDropped},
      {"its height raised", taller},
      {"its width raised", Xbm(kWidth, kHeight, kWidth + 8, kHeight)},
      {"cut, other text after", cut + "\n" + other + other + other},
      {"a row dropped, other text after", rowDropped + other},
      {"its height raised, other text after", taller + other},
  };
  for (const auto& [name, text] : damaged) {
    const int exitCode = ExitCodeWithinProcessorTime([&text = text] {
      TRows ignored;
      return -DecodeXbm(text, ignored);
    });
    EXPECT_EQ(exitCode, -kLoadDamaged) << name << " (-1: the decoder ran until the system ended it)";
  }
}

}  // namespace
