// The ring-buffer kernels against the plain formulas: every output is the weighted sum
// of its source neighbourhood with edges repeated or wrapped per axis.
#include "imaging/binomial_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// An image with padded rows (stride larger than the pixels) and random values.
template <class T, int C>
struct TTestImage {
  // Each row holds width * C samples of T, and stride is the row step in bytes.
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  std::vector<uint8_t> bytes;

  // The stride adds 8 bytes beyond the pixels, so a kernel must step rows by stride (for example 4
  // x 3 bytes gives 12 + 8 = 20). The spare bytes are filled with 0xCD. The values are random but
  // fixed by the seed: bytes are 0..255 and floats are 0..1 in steps of 1/999.
  TTestImage(uint32_t w, uint32_t h, uint32_t seed) : width(w), height(h), stride(w * C * sizeof(T) + 8) {
    bytes.assign(static_cast<size_t>(stride) * h + 1, 0xCD);
    std::mt19937 random(seed);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t i = 0; i < w * C; ++i) {
        if constexpr (std::is_same_v<T, float>)
          View().Row(y)[i] = static_cast<float>(random() % 1000) / 999.0f;
        else
          View().Row(y)[i] = static_cast<T>(random() % 256);
      }
  }
  TPixelView<T, C> View() {
    return TPixelView<T, C>{reinterpret_cast<T*>(bytes.data()), width, height, stride};
  }
  T Get(int x, int y, int c) { return View().At(x, y)[c]; }
};

// This is the edge mapping written apart from the kernel's own. A wrapped negative position comes
// back into range, for example p = -1, n = 5 gives (-1 + 5) % 5 = 4.
int Index(int p, int n, bool wrap) {
  if (wrap) return ((p % n) + n) % n;
  return p < 0 ? 0 : (p >= n ? n - 1 : p);
}

template <class T>
T Finish(double sum) {
  if constexpr (std::is_same_v<T, float>)
    return static_cast<float>(sum / 256.0);
  else
    return static_cast<T>((static_cast<int>(sum) + 128) >> 8);
}

const int kBinomial[5] = {1, 4, 6, 4, 1};

// This is the direct two-dimensional sum of the 5 x 5 weight products, which total 256 per output.
// Each tap is edge-mapped per axis, so the kernel's separable ring of row sums must reproduce it.
template <class T, int C>
T FilterReference(TTestImage<T, C>& src, int cx, int cy, int c, bool wrapX, bool wrapY) {
  double sum = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      sum += kBinomial[dy + 2] * kBinomial[dx + 2] *
             static_cast<double>(src.Get(Index(cx + dx, static_cast<int>(src.width), wrapX),
                                         Index(cy + dy, static_cast<int>(src.height), wrapY), c));
  return Finish<T>(sum);
}

// The source centre is X >> 1, and the parity picks the weights. For X = 3 the centre is 1 and
// sources 0, 1 and 2 get 1, 10 and 5. Each axis sums to 16, so each output totals 256.
template <class T, int C>
T ExpandReference(TTestImage<T, C>& src, int X, int Y, int c, bool wrapX, bool wrapY) {
  static const int kPhase[2][3] = {{5, 10, 1}, {1, 10, 5}};
  double sum = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      sum += kPhase[Y & 1][dy + 1] * kPhase[X & 1][dx + 1] *
             static_cast<double>(src.Get(Index((X >> 1) + dx, static_cast<int>(src.width), wrapX),
                                         Index((Y >> 1) + dy, static_cast<int>(src.height), wrapY), c));
  return Finish<T>(sum);
}

template <class T>
void ExpectChannel(T actual, T expected, int x, int y) {
  if constexpr (std::is_same_v<T, float>)
    EXPECT_NEAR(actual, expected, 1e-5f) << "at " << x << "," << y;
  else
    EXPECT_EQ(actual, expected) << "at " << x << "," << y;
}

struct TWrapCase {
  bool wrapX;
  bool wrapY;
};

// These are the four combinations of repeated and wrapped edges on the two axes.
const TWrapCase kWrapCases[] = {{false, false}, {true, false}, {false, true}, {true, true}};

template <class T, int C>
void CheckReduce(uint32_t srcW, uint32_t srcH, uint32_t dstW, uint32_t dstH, int phase, TWrapCase wrap) {
  SCOPED_TRACE(testing::Message() << srcW << "x" << srcH << " -> " << dstW << "x" << dstH << " phase "
                                  << phase << " wrap " << wrap.wrapX << wrap.wrapY);
  TTestImage<T, C> src(srcW, srcH, srcW * 31 + srcH);
  TTestImage<T, C> dst(dstW, dstH, 7);
  std::vector<uint8_t> scratch(BinomialFilterScratchBytes<T, C>(dstW));
  BinomialFilter(dst.View(), src.View(), 2, phase, wrap.wrapX, wrap.wrapY, scratch.data());
  for (int y = 0; y < static_cast<int>(dstH); ++y)
    for (int x = 0; x < static_cast<int>(dstW); ++x)
      for (int c = 0; c < C; ++c)
        ExpectChannel(dst.Get(x, y, c),
                      FilterReference(src, 2 * x + phase, 2 * y + phase, c, wrap.wrapX, wrap.wrapY), x, y);
}

template <class T, int C>
void CheckBlurInPlace(uint32_t w, uint32_t h) {
  SCOPED_TRACE(testing::Message() << w << "x" << h);
  TTestImage<T, C> original(w, h, w * 17 + h);
  TTestImage<T, C> image(w, h, w * 17 + h);
  std::vector<uint8_t> scratch(BinomialFilterScratchBytes<T, C>(w));
  BinomialFilter(image.View(), image.View(), 1, 0, false, false, scratch.data());
  for (int y = 0; y < static_cast<int>(h); ++y)
    for (int x = 0; x < static_cast<int>(w); ++x)
      for (int c = 0; c < C; ++c)
        ExpectChannel(image.Get(x, y, c), FilterReference(original, x, y, c, false, false), x, y);
}

template <class T, int C>
void CheckExpand(uint32_t srcW, uint32_t srcH, uint32_t dstW, uint32_t dstH, TWrapCase wrap) {
  SCOPED_TRACE(testing::Message() << srcW << "x" << srcH << " -> " << dstW << "x" << dstH << " wrap "
                                  << wrap.wrapX << wrap.wrapY);
  TTestImage<T, C> src(srcW, srcH, srcW * 13 + srcH);
  TTestImage<T, C> dst(dstW, dstH, 3);
  std::vector<uint8_t> scratch(BinomialExpandScratchBytes<T, C>(dstW));
  BinomialExpand(dst.View(), src.View(), wrap.wrapX, wrap.wrapY, scratch.data());
  for (int y = 0; y < static_cast<int>(dstH); ++y)
    for (int x = 0; x < static_cast<int>(dstW); ++x)
      for (int c = 0; c < C; ++c)
        ExpectChannel(dst.Get(x, y, c), ExpandReference(src, x, y, c, wrap.wrapX, wrap.wrapY), x, y);
}

}  // namespace

TEST(BinomialKernels, ReductionsMatchTheFormulaInBothPhasesAndAllWraps) {
  for (const TWrapCase wrap : kWrapCases) {
    CheckReduce<uint8_t, 3>(11, 9, 5, 4, 0, wrap);
    CheckReduce<uint8_t, 1>(10, 7, 5, 4, 0, wrap);  // ceil(7 / 2) rows: the last centre lies on the edge
    CheckReduce<float, 1>(9, 12, 4, 6, 0, wrap);
    CheckReduce<uint8_t, 1>(2, 3, 1, 1, 0, wrap);  // neighbourhood wider than the image
  }
  // Phase 1 runs with repeated edges only.
  CheckReduce<uint8_t, 3>(11, 9, 5, 4, 1, {false, false});
  CheckReduce<uint8_t, 1>(8, 8, 4, 4, 1, {false, false});
  CheckReduce<float, 1>(9, 12, 4, 6, 1, {false, false});
}

TEST(BinomialKernels, InPlaceBlurMatchesTheFormulaOnTheOriginal) {
  CheckBlurInPlace<uint8_t, 3>(13, 7);
  CheckBlurInPlace<uint8_t, 1>(1, 1);
  CheckBlurInPlace<uint8_t, 1>(3, 2);
  CheckBlurInPlace<float, 1>(6, 11);
}

TEST(BinomialKernels, ExpansionsMatchTheFormulaIncludingAnOddLastRowAndColumn) {
  for (const TWrapCase wrap : kWrapCases) {
    CheckExpand<uint8_t, 3>(4, 3, 8, 6, wrap);
    CheckExpand<uint8_t, 1>(4, 3, 9, 7, wrap);
    CheckExpand<float, 1>(2, 2, 5, 5, wrap);
    CheckExpand<uint8_t, 1>(1, 1, 3, 2, wrap);
  }
}

// A uniform 255 gives 255 x 256 = 65280, and (65280 + 128) >> 8 = 255, so the blur and the
// expansion keep it exactly. The 8-bit filter scratch for width 9 is 5 x 9 x 2 = 90 bytes, which
// covers the expansion's 3 x 9 x 2 = 54. The phase-1 reduction samples centres 1, 3, 5 and 7, and
// the expansion of 4 to 9 is 2 x 4 + 1.
TEST(BinomialKernels, WeightsSumTo256SoUniformImagesStayExact) {
  TTestImage<uint8_t, 1> image(9, 9, 1);
  for (uint32_t y = 0; y < 9; ++y)
    for (uint32_t x = 0; x < 9; ++x) image.View().At(x, y)[0] = 255;
  TTestImage<uint8_t, 1> reduced(4, 4, 2);
  TTestImage<uint8_t, 1> expanded(9, 9, 3);
  std::vector<uint8_t> scratch(BinomialFilterScratchBytes<uint8_t, 1>(9));
  BinomialFilter(image.View(), image.View(), 1, 0, false, false, scratch.data());
  BinomialFilter(reduced.View(), image.View(), 2, 1, false, false, scratch.data());
  BinomialExpand(expanded.View(), reduced.View(), true, false, scratch.data());
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(image.Get(x, y, 0), 255);
      EXPECT_EQ(expanded.Get(x, y, 0), 255);
    }
}

TEST(BinomialKernels, EverySmallWidthMatchesTheFormula) {
  // Sweeps the sizes where the edge outputs and the unmapped interior meet.
  for (uint32_t w = 1; w <= 12; ++w) {
    // Output widths run from half the width rounded down (at least 1) to half rounded up. The
    // check below keeps the last centre inside the row: for w = 5 and out = 3, phase 1 gives 2 x 2
    // + 1 = 5, which is not less than 5, so that case is skipped.
    for (uint32_t out = std::max(1u, w / 2); out <= (w + 1) / 2; ++out)
      for (int phase = 0; phase < 2; ++phase)
        if (2 * (out - 1) + phase < w) {
          CheckReduce<uint8_t, 3>(w, 3, out, 2, phase, {false, false});
          CheckReduce<float, 1>(w, 2, out, 1, phase, {true, false});
        }
    // The destination may be 2w - 1 up to 2w + 1 wide, so for w = 1 widths 1 to 3 are tried.
    for (uint32_t out = std::max(1u, 2 * w - 1); out <= 2 * w + 1; ++out) {
      CheckExpand<uint8_t, 3>(w, 2, out, 3, {false, false});
      CheckExpand<float, 1>(w, 1, out, 2, {true, true});
    }
    CheckBlurInPlace<uint8_t, 3>(w, 4);
  }
}
