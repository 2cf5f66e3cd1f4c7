/*
 * Tests that a float set on the slider survives reads while its rounded position is unchanged,
 * that an integer SetValue replaces it, and that negative halves round away from zero.
 */
#include "ui/frame/slider_float.h"

#include <memory>

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

TEST(SliderFloat, KeepsItsFractionUntilThePositionChanges) {
  auto frame = std::make_unique<wxFrame>(nullptr, wxID_ANY, "slider");
  // The slider is a child of the frame, so freeing the frame at the end of the test destroys the
  // slider too.
  auto* slider = new TSliderFloat(frame.get(), wxID_ANY, 140, 0, 280);
  EXPECT_EQ(slider->GetValue(), 140);
  EXPECT_FLOAT_EQ(slider->GetFloatValue(), 140.0f);

  slider->SetFloatValue(120.5f);  // halves go away from zero
  EXPECT_EQ(slider->GetValue(), 121);
  EXPECT_FLOAT_EQ(slider->GetFloatValue(), 120.5f);
  // 99.4 rounds down to 99, so a fraction below the position survives as well as one above it.
  slider->SetFloatValue(99.4f);
  EXPECT_EQ(slider->GetValue(), 99);
  EXPECT_FLOAT_EQ(slider->GetFloatValue(), 99.4f);

  slider->SetValue(37);  // the integer setter, as a user's move
  EXPECT_FLOAT_EQ(slider->GetFloatValue(), 37.0f);
}

TEST(SliderFloat, RoundsNegativeHalvesAwayFromZero) {
  auto frame = std::make_unique<wxFrame>(nullptr, wxID_ANY, "slider");
  auto* slider = new TSliderFloat(frame.get(), wxID_ANY, 0, -10, 10);
  slider->SetFloatValue(-2.5f);
  EXPECT_EQ(slider->GetValue(), -3);
  EXPECT_FLOAT_EQ(slider->GetFloatValue(), -2.5f);
}

}  // namespace
