/*
 * Small helpers whose only shared state is the trace sink and its context, read by DebugTrace and
 * replaced by SetDebugTraceSink under one mutex. The other functions depend only on their
 * arguments, and the random generator keeps its state in the caller's two words.
 */
#include "imaging/utilities.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "imaging/bitmap3.h"

uint32_t NextRandomMWC(uint32_t& x, uint32_t& y) {
  // From x = y = 1 one step gives x = 36969 and y = 18000, and returns (36969 << 16) + 18000.
  x = 36969u * (x & 0xFFFFu) + (x >> 16);
  y = 18000u * (y & 0xFFFFu) + (y >> 16);
  return (x << 16) + y;
}

int LeastCommonMultiple(int a, int b) {
  int x = a;
  int y = b;
  while (y != 0) {
    const int r = x % y;
    x = y;
    y = r;
  }
  // The loop leaves the gcd in x: 4, 6 → 6, 4 → 4, 2 → 2, 0, so 24 / 2 = 12.
  return static_cast<int>(static_cast<int64_t>(a) * b / x);
}

int BitLength(uint32_t v) {
  static const int kNibbleLength[16] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
  int shift = 0;
  // The three halvings find the nibble that holds the top bit, and the table gives its length: 256
  // reaches shift 8 and nibble 1, so 9.
  if (v >> 16) shift = 16;
  if (v >> (shift + 8)) shift += 8;
  if (v >> (shift + 4)) shift += 4;
  return shift + kNibbleLength[(v >> shift) & 15];
}

void NarrowString(const wchar_t* source, char* destination, char replacement) {
  for (; *source != 0; ++source, ++destination) {
    const auto c = static_cast<uint32_t>(*source);
    *destination = c < 256 ? static_cast<char>(c) : replacement;
  }
  *destination = 0;
}

void DrawPlaceholderPattern(TBitmap3& image) {
  image.Fill(108, 108, 108);
  const float band = static_cast<float>(image.GetHeight()) / 8.0f;
  // A ridge is a fifth of a band high; below 40 rows this truncates to 0 and only the grey fill
  // remains.
  const int ridge = static_cast<int>(band * 20.0f * 0.01f);
  if (ridge == 0) return;
  const float step = 40.0f / static_cast<float>(ridge);
  const int width = static_cast<int>(image.GetWidth());
  auto line = [&](int row, float grey) {
    const int g = static_cast<int>(grey);
    image.DrawLine(TIntPoint{0, row}, TIntPoint{width, row}, g, g, g);
  };
  for (int k = 0; k < 8; ++k) {
    const float centre = band * (static_cast<float>(k) + 0.5f);
    const int middle = static_cast<int>(centre);
    int i = 0;
    // With 80 rows, rows 3 to 6 of each band get 108, 128, 148 and 128.
    for (int row = middle - ridge; static_cast<float>(row) < centre; ++row, ++i)
      line(row, 108.0f + step * static_cast<float>(i));
    for (int j = 0; j < ridge; ++j) line(middle + j, 148.0f - step * static_cast<float>(j));
  }
}

bool FloatNearlyEqual(float a, float b) {
  return std::fabs(a - b) <= std::fmax(std::fabs(a), std::fabs(b)) * kFloatEpsilon;
}

float RoundAwayFromZero(float x) {
  const float magnitude = std::fabs(x) + 0.5f;
  if (!(magnitude < 2147483648.0f)) return magnitude;
  const float rounded = std::floor(magnitude);
  return x >= 0.0f ? rounded : -rounded;
}

namespace {

std::mutex traceMutex;
TDebugTraceSink traceSink = nullptr;
void* traceContext = nullptr;

}  // namespace

void DebugTrace(const char* format, ...) {
  // The sink runs while this lock is held, so it must not trace or set the sink itself.
  const std::lock_guard<std::mutex> lock(traceMutex);
#ifdef NDEBUG
  if (traceSink == nullptr) return;
#endif
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  // Longer output is cut to 511 characters; a negative length drops the line.
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  std::string line(text);
  if (line.empty() || line.back() != '\n') line += '\n';
  if (traceSink != nullptr)
    traceSink(line.c_str(), traceContext);
  else
    std::fputs(line.c_str(), stdout);
}

void SetDebugTraceSink(TDebugTraceSink sink, void* context) {
  const std::lock_guard<std::mutex> lock(traceMutex);
  traceSink = sink;
  traceContext = context;
}
