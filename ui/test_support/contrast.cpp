/*
 * Measures contrast from captured pixels. Luminance linearises each sRGB channel and weights the
 * three, and ContrastRatio compares two luminances. The capture helpers clip an area to the image
 * and take its most frequent colour as the background, against which DrawingContrast reports the
 * strongest pixel.
 */
#include "ui/test_support/contrast.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace guitest {

namespace {

double Luminance(const wxColour& colour) {
  const auto linear = [](unsigned char channel) {
    const double c = channel / 255.0;
    // Example: channel 128 gives c of about 0.502, above 0.04045, so ((0.502 + 0.055) / 1.055)^2.4
    // is about 0.216.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.Red()) + 0.7152 * linear(colour.Green()) + 0.0722 * linear(colour.Blue());
}

wxRect InsideCapture(const wxImage& capture, const wxRect& area) {
  return area.Intersect(wxRect(0, 0, capture.GetWidth(), capture.GetHeight()));
}

wxColour ColourAt(const wxImage& capture, int x, int y) {
  return wxColour(capture.GetRed(x, y), capture.GetGreen(x, y), capture.GetBlue(x, y));
}

// The commonest colour inside an area that lies in the capture: what a drawing there lies on.
wxColour CommonestColour(const wxImage& capture, const wxRect& inside) {
  std::map<unsigned long, int> counts;
  for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
    for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x) ++counts[ColourAt(capture, x, y).GetRGB()];
  const auto commonest = std::max_element(counts.begin(), counts.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
  wxColour colour;
  colour.SetRGB(static_cast<wxUint32>(commonest->first));
  return colour;
}

}  // namespace

double ContrastRatio(const wxColour& a, const wxColour& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // The 0.05 offset bounds the ratio: black against white gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double DrawingContrast(const wxImage& capture, const wxRect& area) {
  const wxRect inside = InsideCapture(capture, area);
  if (inside.IsEmpty()) return 1.0;
  const wxColour background = CommonestColour(capture, inside);
  // Starting at 1.0 makes an area of one colour yield exactly 1.
  double best = 1.0;
  for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
    for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
      best = std::max(best, ContrastRatio(ColourAt(capture, x, y), background));
  return best;
}

bool LiesOnDark(const wxImage& capture, const wxRect& area) {
  const wxRect inside = InsideCapture(capture, area);
  return !inside.IsEmpty() && Luminance(CommonestColour(capture, inside)) < 0.5;
}

}  // namespace guitest
