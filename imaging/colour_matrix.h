// Colour matrices: a colour is the row vector (r, g, b, 1); the new channel c is
// r M[0][c] + g M[1][c] + b M[2][c] + M[3][c]. Only columns 0 to 2 are applied.
#pragma once

struct TColourMatrix {
  float M[4][4];

  static TColourMatrix Identity();
};

// out = B x A: the matrix that applies B first and then A. out may alias A or B.
void MultiplyColourMatrix(const TColourMatrix& A, const TColourMatrix& B, TColourMatrix& out);

// Replaces out by out x H, H being the hue rotation by angle degrees about the grey
// axis weighted by (wr, wg, wb).
void HueRotationMatrix(TColourMatrix& out, float angle, float wr, float wg, float wb);
