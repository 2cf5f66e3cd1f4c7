/*
 * Keeps a float value beside the slider's integer position. Setting the float moves the position
 * to its value rounded half away from zero, and reading returns the stored float only while the
 * position still equals that rounding.
 */
#include "ui/frame/slider_float.h"

#include "imaging/utilities.h"

TSliderFloat::TSliderFloat(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
                           const wxPoint& position, const wxSize& size, long style,
                           const wxValidator& validator, const wxString& name)
    : wxSlider(parent, id, value, minimum, maximum, position, size, style, validator, name),
      value(static_cast<float>(value)) {
  SetValue(static_cast<int>(RoundAwayFromZero(this->value)));
}

void TSliderFloat::SetFloatValue(float x) {
  value = x;
  SetValue(static_cast<int>(RoundAwayFromZero(x)));
}

float TSliderFloat::GetFloatValue() {
  const int position = GetValue();
  // A position that no longer matches the stored float's rounding was moved by other means and
  // wins. Example: after SetFloatValue(120.5f) the position is 121, and a move to 37 makes this
  // return 37.0.
  if (position != static_cast<int>(RoundAwayFromZero(value))) value = static_cast<float>(position);
  return value;
}
