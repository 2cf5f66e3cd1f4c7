// Circular autocorrelation of a two-level plane: the inverse real 2-D FFT of the squared
// magnitudes of its forward transform.
//
// The 2-D transform is built from kissfft's 1-D real transform along the rows and its
// complex transform along the columns, giving the layout of kiss_fftndr (rows of
// width / 2 + 1 complex values) with an unnormalised inverse. kiss_fftndr itself cannot
// be used: Debian 12's build (131.1.0-4.1~deb12u1) refuses any plan of 4096 points or
// more (an over-strict overflow check, kissfft issue 129).
#include <kissfft/kiss_fft.h>
#include <kissfft/kiss_fftr.h>

#include <cmath>
#include <cstdlib>

#include "seed_analysis/seed_pattern_analysis.h"

namespace {

// One direction of the real 2-D transform of a rows x columns image (columns even).
class TRealFft2D {
 public:
  TRealFft2D(int rows, int columns, bool inverse)
      : rows_(rows),
        bins_(columns / 2 + 1),
        rowPlan_(kiss_fftr_alloc(columns, inverse ? 1 : 0, nullptr, nullptr)),
        columnPlan_(kiss_fft_alloc(rows, inverse ? 1 : 0, nullptr, nullptr)),
        column_(static_cast<kiss_fft_cpx*>(std::malloc(2 * static_cast<size_t>(rows) * sizeof(kiss_fft_cpx)))) {}
  ~TRealFft2D() {
    kiss_fftr_free(rowPlan_);
    kiss_fft_free(columnPlan_);
    std::free(column_);
  }
  TRealFft2D(const TRealFft2D&) = delete;
  TRealFft2D& operator=(const TRealFft2D&) = delete;

  bool Ready() const { return rowPlan_ != nullptr && columnPlan_ != nullptr && column_ != nullptr; }

  // Real rows (stride `columns` scalars) into rows of bins_ complex values.
  void Forward(const kiss_fft_scalar* image, int columns, kiss_fft_cpx* spectrum) {
    for (int y = 0; y < rows_; ++y) kiss_fftr(rowPlan_, image + static_cast<size_t>(y) * columns, spectrum + Bin(y, 0));
    TransformColumns(spectrum);
  }

  // The spectrum (overwritten) back into real rows, not normalised.
  void Inverse(kiss_fft_cpx* spectrum, kiss_fft_scalar* image, int columns) {
    TransformColumns(spectrum);
    for (int y = 0; y < rows_; ++y) kiss_fftri(rowPlan_, spectrum + Bin(y, 0), image + static_cast<size_t>(y) * columns);
  }

 private:
  size_t Bin(int y, int k) const { return static_cast<size_t>(y) * bins_ + k; }

  void TransformColumns(kiss_fft_cpx* spectrum) {
    kiss_fft_cpx* in = column_;
    kiss_fft_cpx* out = column_ + rows_;
    for (int k = 0; k < bins_; ++k) {
      for (int y = 0; y < rows_; ++y) in[y] = spectrum[Bin(y, k)];
      kiss_fft(columnPlan_, in, out);
      for (int y = 0; y < rows_; ++y) spectrum[Bin(y, k)] = out[y];
    }
  }

  int rows_;
  int bins_;
  kiss_fftr_cfg rowPlan_;
  kiss_fft_cfg columnPlan_;
  kiss_fft_cpx* column_;
};

}  // namespace

bool SwapQuadrants(TBitmap1Float& image, int shiftX, int shiftY) {
  return image.Roll(TIntPoint{shiftX, shiftY});
}

bool CalcAutocorrelation(TBitmap1Float& destination, const TBitmap1U8& source) {
  const uint32_t width = source.GetWidth();
  const uint32_t height = source.GetHeight();
  // A transform of no points is planned without complaint and crashes when run.
  if (width == 0 || height == 0) return false;
  // The real FFT wants an even row length: an odd width gets one duplicated column.
  const uint32_t paddedWidth = (width + 1) & ~1u;
  const uint32_t stride = paddedWidth * static_cast<uint32_t>(sizeof(float));
  if (!destination.Create(width, height, 1.0f, stride)) return false;
  destination.ConvertFrom(source);
  if (paddedWidth != width)
    for (uint32_t y = 0; y < height; ++y) destination.RowPtr(y)[paddedWidth - 1] = destination.RowPtr(y)[paddedWidth - 2];
  // From here on the image is paddedWidth wide; the buffer is reused unchanged.
  if (!destination.CreateReuse(paddedWidth, height, 1.0f, stride)) return false;

  const int rows = static_cast<int>(height);
  const int columns = static_cast<int>(paddedWidth);
  TRealFft2D forward(rows, columns, false);
  TRealFft2D inverse(rows, columns, true);
  const size_t spectrumCount = static_cast<size_t>(height) * (paddedWidth / 2 + 1);
  auto* spectrum = static_cast<kiss_fft_cpx*>(std::malloc(spectrumCount * sizeof(kiss_fft_cpx)));
  if (!forward.Ready() || !inverse.Ready() || spectrum == nullptr) {
    std::free(spectrum);
    return false;
  }
  float* pixels = destination.GetPixels();
  forward.Forward(pixels, columns, spectrum);
  for (size_t i = 0; i < spectrumCount; ++i) {
    spectrum[i].r = spectrum[i].r * spectrum[i].r + spectrum[i].i * spectrum[i].i;
    spectrum[i].i = 0;
  }
  inverse.Inverse(spectrum, pixels, columns);
  std::free(spectrum);

  if (!SwapQuadrants(destination, columns / 2, rows / 2)) return false;
  if (!destination.CreateReuse(width, height, 1.0f, stride)) return false;
  const TIntRect whole{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  int x = 0;
  int y = 0;
  const float largest = destination.ArgMaxRect(x, y, whole);
  if (std::fabs(largest) > kFloatEpsilon) destination.ScaleRect(whole, 1.0f / largest);
  return true;
}
