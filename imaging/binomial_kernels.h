// Binomial pyramid kernels shared by the single-channel (C = 1) and three-channel
// (C = 3) images, written once over the channel type T and the channel count C:
// - the [1 4 6 4 1] x [1 4 6 4 1] filter, as an in-place blur (step 1) or a 2:1
//   reduction (step 2, output k centred on source 2k + phase);
// - the 2x expansion: output 2k takes (5, 10, 1) and output 2k + 1 takes (1, 10, 5)
//   of the source samples k - 1, k, k + 1, separably in both axes.
// 8-bit channels sum in 16 bits and finish with (sum + 128) >> 8; float channels sum
// in float and finish with sum * (1 / 256). Source samples beyond an edge repeat the
// edge sample or, on a wrapped axis, are read modulo the source size.
//
// Each kernel keeps the horizontal sums of the source rows in use in a ring in the
// caller's scratch buffer (its ...ScratchBytes); it allocates nothing, and the caller
// has given the destination its size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "imaging/geometry_kernels.h"

template <class T>
struct TBinomialSums;

template <>
struct TBinomialSums<uint8_t> {
  using Row = uint16_t;  // one horizontal sum: at most 16 x 255
  using Total = uint32_t;
  static uint8_t Finish(Total sum) { return static_cast<uint8_t>((sum + 128) >> 8); }
};

template <>
struct TBinomialSums<float> {
  using Row = float;
  using Total = float;
  static float Finish(Total sum) { return sum * 0.00390625f; }
};

// Position p of an axis of n samples: the nearest edge, or p modulo n when wrapped.
inline int BinomialSourceIndex(int p, int n, bool wrap) {
  if (wrap) {
    p %= n;
    return p < 0 ? p + n : p;
  }
  return p < 0 ? 0 : (p >= n ? n - 1 : p);
}

inline int BinomialRingSlot(int position, int slots) {
  const int slot = position % slots;
  return slot < 0 ? slot + slots : slot;
}

template <class T, int C>
size_t BinomialFilterScratchBytes(uint32_t dstWidth) {
  return 5 * static_cast<size_t>(dstWidth) * C * sizeof(typename TBinomialSums<T>::Row);
}

template <class T, int C>
size_t BinomialExpandScratchBytes(uint32_t dstWidth) {
  return 3 * static_cast<size_t>(dstWidth) * C * sizeof(typename TBinomialSums<T>::Row);
}

// out[x] := [1 4 6 4 1] sum of row around step * x + phase, for outWidth outputs.
// Outputs whose taps all lie inside the row skip the edge mapping.
template <class T, int C>
void BinomialFilterRow(typename TBinomialSums<T>::Row* out, const T* row, int srcWidth, int outWidth,
                       int step, int phase, bool wrap) {
  using Sum = typename TBinomialSums<T>::Row;
  auto edgeOutput = [&](int x) {
    const int centre = step * x + phase;
    const T* p[5];
    for (int d = 0; d < 5; ++d) p[d] = row + C * BinomialSourceIndex(centre - 2 + d, srcWidth, wrap);
    for (int c = 0; c < C; ++c)
      out[C * x + c] = static_cast<Sum>(p[0][c] + 4 * p[1][c] + 6 * p[2][c] + 4 * p[3][c] + p[4][c]);
  };
  // Interior: 2 <= step * x + phase and step * x + phase + 2 < srcWidth.
  const int first = std::min(outWidth, (2 - phase + step - 1) / step);
  const int last = std::max(first, std::min(outWidth, (srcWidth - 3 - phase) / step + 1));
  for (int x = 0; x < first; ++x) edgeOutput(x);
  if (step == 1) {
    const T* p = row + C * (first + phase - 2);
    Sum* o = out + C * first;
    for (int i = 0; i < C * (last - first); ++i)
      o[i] = static_cast<Sum>(p[i] + 4 * p[i + C] + 6 * p[i + 2 * C] + 4 * p[i + 3 * C] + p[i + 4 * C]);
  } else {
    for (int x = first; x < last; ++x) {
      const T* p = row + C * (step * x + phase - 2);
      for (int c = 0; c < C; ++c)
        out[C * x + c] =
            static_cast<Sum>(p[c] + 4 * p[C + c] + 6 * p[2 * C + c] + 4 * p[3 * C + c] + p[4 * C + c]);
    }
  }
  for (int x = last; x < outWidth; ++x) edgeOutput(x);
}

// dst := the [1 4 6 4 1] filter of src sampled at step * k + phase per axis. dst may
// be src when step is 1: output row y is written only after the source rows up to
// y + 2 have been summed.
template <class T, int C>
void BinomialFilter(const TPixelView<T, C>& dst, const TPixelView<T, C>& src, int step, int phase, bool wrapX,
                    bool wrapY, void* scratch) {
  using Sums = TBinomialSums<T>;
  using Total = typename Sums::Total;
  if (dst.width == 0 || dst.height == 0 || src.width == 0 || src.height == 0) return;
  auto* ring = static_cast<typename Sums::Row*>(scratch);
  const int rowLength = static_cast<int>(dst.width) * C;
  const int srcWidth = static_cast<int>(src.width);
  const int srcHeight = static_cast<int>(src.height);
  auto slotRow = [&](int position) { return ring + BinomialRingSlot(position, 5) * rowLength; };
  int next = phase - 2;  // first source row position not yet summed
  for (int y = 0; y < static_cast<int>(dst.height); ++y) {
    const int centre = step * y + phase;
    for (; next <= centre + 2; ++next)
      BinomialFilterRow<T, C>(slotRow(next), src.Row(BinomialSourceIndex(next, srcHeight, wrapY)), srcWidth,
                              static_cast<int>(dst.width), step, phase, wrapX);
    const auto* r0 = slotRow(centre - 2);
    const auto* r1 = slotRow(centre - 1);
    const auto* r2 = slotRow(centre);
    const auto* r3 = slotRow(centre + 1);
    const auto* r4 = slotRow(centre + 2);
    T* out = dst.Row(y);
    for (int i = 0; i < rowLength; ++i)
      out[i] =
          Sums::Finish(Total(r0[i]) + 4 * Total(r1[i]) + 6 * Total(r2[i]) + 4 * Total(r3[i]) + Total(r4[i]));
  }
}

// out[x] := the horizontal expansion sum of row for output column x. Source sample
// k feeds outputs 2k and 2k + 1; those with all three samples inside skip the mapping.
template <class T, int C>
void BinomialExpandRow(typename TBinomialSums<T>::Row* out, const T* row, int srcWidth, int outWidth,
                       bool wrap) {
  using Sum = typename TBinomialSums<T>::Row;
  auto edgeOutput = [&](int x) {
    const int k = x >> 1;
    const T* before = row + C * BinomialSourceIndex(k - 1, srcWidth, wrap);
    const T* middle = row + C * BinomialSourceIndex(k, srcWidth, wrap);
    const T* after = row + C * BinomialSourceIndex(k + 1, srcWidth, wrap);
    const int wBefore = (x & 1) ? 1 : 5;
    const int wAfter = (x & 1) ? 5 : 1;
    for (int c = 0; c < C; ++c)
      out[C * x + c] = static_cast<Sum>(wBefore * before[c] + 10 * middle[c] + wAfter * after[c]);
  };
  // Interior pairs: 1 <= k <= srcWidth - 2 with both outputs inside outWidth.
  const int firstK = 1;
  const int lastK = std::max(firstK, std::min(srcWidth - 1, outWidth / 2));
  for (int x = 0; x < std::min(outWidth, 2 * firstK); ++x) edgeOutput(x);
  for (int k = firstK; k < lastK; ++k) {
    const T* p = row + C * (k - 1);
    Sum* even = out + C * 2 * k;
    for (int c = 0; c < C; ++c) {
      even[c] = static_cast<Sum>(5 * p[c] + 10 * p[C + c] + p[2 * C + c]);
      even[C + c] = static_cast<Sum>(p[c] + 10 * p[C + c] + 5 * p[2 * C + c]);
    }
  }
  for (int x = std::max(2 * lastK, std::min(outWidth, 2 * firstK)); x < outWidth; ++x) edgeOutput(x);
}

// dst := src expanded 2x; dst may be up to 2 x src + 1 per axis.
template <class T, int C>
void BinomialExpand(const TPixelView<T, C>& dst, const TPixelView<T, C>& src, bool wrapX, bool wrapY,
                    void* scratch) {
  using Sums = TBinomialSums<T>;
  using Total = typename Sums::Total;
  if (dst.width == 0 || dst.height == 0 || src.width == 0 || src.height == 0) return;
  auto* ring = static_cast<typename Sums::Row*>(scratch);
  const int rowLength = static_cast<int>(dst.width) * C;
  const int srcHeight = static_cast<int>(src.height);
  auto slotRow = [&](int position) { return ring + BinomialRingSlot(position, 3) * rowLength; };
  int next = -1;  // first source row position not yet summed
  for (int y = 0; y < static_cast<int>(dst.height); ++y) {
    const int k = y >> 1;
    for (; next <= k + 1; ++next)
      BinomialExpandRow<T, C>(slotRow(next), src.Row(BinomialSourceIndex(next, srcHeight, wrapY)),
                              static_cast<int>(src.width), static_cast<int>(dst.width), wrapX);
    const auto* before = slotRow(k - 1);
    const auto* middle = slotRow(k);
    const auto* after = slotRow(k + 1);
    const Total wBefore = (y & 1) ? 1 : 5;
    const Total wAfter = (y & 1) ? 5 : 1;
    T* out = dst.Row(y);
    for (int i = 0; i < rowLength; ++i)
      out[i] = Sums::Finish(wBefore * Total(before[i]) + 10 * Total(middle[i]) + wAfter * Total(after[i]));
  }
}
