/*
 * Builds a plate of the plate colour whose alpha cuts off the rounded corners, then blends the
 * picture's pixels over the plate colour into the area inset by the margin, which stays opaque.
 */
#include "ui/frame/picture_on_plate.h"

namespace {

// Whether (x, y) lies inside a width x height rectangle whose corners are rounded by `radius`.
bool InsideRoundedRect(int x, int y, int width, int height, int radius) {
  // Clamps the point to the rectangle shrunk by radius: in a 10 x 10 plate with radius 2, (0,0)
  // clamps to (2,2) and gives 8 > 4, outside, while (1,1) gives 2, inside.
  const int cx = x < radius ? radius : (x >= width - radius ? width - 1 - radius : x);
  const int cy = y < radius ? radius : (y >= height - radius ? height - 1 - radius : y);
  const int dx = x - cx;
  const int dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

wxImage PictureOnPlate(const wxImage& picture, int margin, const wxColour& plate) {
  if (!picture.IsOk()) return wxImage();
  const int width = picture.GetWidth() + 2 * margin;
  const int height = picture.GetHeight() + 2 * margin;
  wxImage result(width, height, false);
  result.InitAlpha();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool onPlate = InsideRoundedRect(x, y, width, height, margin);
      result.SetRGB(x, y, plate.Red(), plate.Green(), plate.Blue());
      result.SetAlpha(x, y, onPlate ? 255 : 0);
    }
  }
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const int alpha = picture.HasAlpha() ? picture.GetAlpha(x, y) : 255;
      const auto over = [alpha](int front, int back) { return (front * alpha + back * (255 - alpha) + 127) / 255; };
      result.SetRGB(x + margin, y + margin, over(picture.GetRed(x, y), plate.Red()),
                    over(picture.GetGreen(x, y), plate.Green()), over(picture.GetBlue(x, y), plate.Blue()));
    }
  }
  return result;
}
