// TSliderFloat: a slider that keeps a float value in step with its integer position. A value
// set with SetFloatValue keeps its fraction until the position changes (by the user or the
// integer setter); then the value reads back as the new position.
#pragma once

#include <wx/slider.h>

class TSliderFloat : public wxSlider {
 public:
  // The position starts at `value` rounded half away from zero.
  TSliderFloat(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxSL_HORIZONTAL, const wxValidator& validator = wxDefaultValidator,
               const wxString& name = wxSliderNameStr);

  void SetFloatValue(float x);
  float GetFloatValue();

 private:
  float value;
};
