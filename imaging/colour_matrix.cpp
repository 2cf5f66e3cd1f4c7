/*
 * Builds 4 x 4 colour matrices that act on row vectors: the identity, a product that may write
 * over an operand, and a hue rotation assembled by appending steps one after another to a working
 * matrix and finally onto the caller's.
 */
#include "imaging/colour_matrix.h"

#include <cmath>

TColourMatrix TColourMatrix::Identity() {
  TColourMatrix m{};
  for (int i = 0; i < 4; ++i) m.M[i][i] = 1.0f;
  return m;
}

// The product goes to a local first, so out may be A or B without its entries changing mid-sum.
void MultiplyColourMatrix(const TColourMatrix& A, const TColourMatrix& B, TColourMatrix& out) {
  TColourMatrix product{};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += B.M[i][k] * A.M[k][c];
      product.M[i][c] = sum;
    }
  out = product;
}

namespace {

// m := m x step.
void Append(TColourMatrix& m, const TColourMatrix& step) { MultiplyColourMatrix(step, m, m); }

TColourMatrix RotationAboutRed(float s, float c) {
  return TColourMatrix{{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}

TColourMatrix RotationAboutGreen(float s, float c) {
  return TColourMatrix{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}

TColourMatrix RotationAboutBlue(float s, float c) {
  return TColourMatrix{{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

TColourMatrix ShearBlue(float sx, float sy) {
  return TColourMatrix{{{1, 0, sx, 0}, {0, 1, sy, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

}  // namespace

// Turns the grey axis onto blue, shears the plane of equal luminance flat, rotates
// about blue and undoes the shear and the turns, so grey stays grey.
void HueRotationMatrix(TColourMatrix& out, float angle, float wr, float wg, float wb) {
  // These turns carry the grey axis (1,1,1) onto blue: 45 degrees about red, then the angle whose
  // sine is -1/sqrt(3) about green.
  const float redSine = 1.0f / std::sqrt(2.0f);
  const float redCosine = redSine;
  const float greenSine = -1.0f / std::sqrt(3.0f);
  const float greenCosine = std::sqrt(2.0f) / std::sqrt(3.0f);

  TColourMatrix n = TColourMatrix::Identity();
  Append(n, RotationAboutRed(redSine, redCosine));
  Append(n, RotationAboutGreen(greenSine, greenCosine));

  // The weights pass through the turns as the row vector (wr, wg, wb, 1); their ratios to lz set
  // the blue shear.
  const float lx = wr * n.M[0][0] + wg * n.M[1][0] + wb * n.M[2][0] + n.M[3][0];
  const float ly = wr * n.M[0][1] + wg * n.M[1][1] + wb * n.M[2][1] + n.M[3][1];
  const float lz = wr * n.M[0][2] + wg * n.M[1][2] + wb * n.M[2][2] + n.M[3][2];
  const float zsx = lx / lz;
  const float zsy = ly / lz;
  Append(n, ShearBlue(zsx, zsy));

  // Degrees to radians, with pi taken as 3.14159.
  const float radians = angle * 3.14159f / 180.0f;
  Append(n, RotationAboutBlue(std::sin(radians), std::cos(radians)));

  Append(n, ShearBlue(-zsx, -zsy));
  Append(n, RotationAboutGreen(-greenSine, greenCosine));
  Append(n, RotationAboutRed(-redSine, redCosine));
  // Appending to out applies its earlier transform first and the hue rotation after it.
  Append(out, n);
}
