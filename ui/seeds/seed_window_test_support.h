// Test helpers for the seed windows: test photos and generated pictures as 8-bit images, a
// frame that hosts a window at a fixed size, and mouse events sent straight to a window.
#pragma once

#include <memory>
#include <string>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "imaging/bitmap3.h"
#include "ui/test_support/gui_test.h"

namespace seedtest {

inline std::unique_ptr<TBitmap3U8> LoadTestPhoto(const std::string& name) {
  auto image = std::make_unique<TBitmap3U8>();
  const std::string path = std::string(QUILTORA_TESTDATA_DIR) + "/" + name;
  if (image->LoadFile(path.c_str(), 255, nullptr) != 0) return nullptr;
  return image;
}

// A w x h picture whose pixel (x, y) is (x, y, x + y) modulo 256: every region looks different.
inline std::unique_ptr<TBitmap3U8> MakeRampImage(uint32_t w, uint32_t h) {
  auto image = std::make_unique<TBitmap3U8>();
  image->Create(w, h, 255);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      image->SetPixelValue(static_cast<int>(x), static_cast<int>(y), static_cast<float>(x % 256),
                           static_cast<float>(y % 256), static_cast<float>((x + y) % 256));
  return image;
}

// A shown frame at (0, 0) whose client area holds only the window made by `make`, at `client`.
template <class Window, class Make>
Window* ShowInFrame(std::unique_ptr<wxFrame>& frame, wxSize client, Make make) {
  frame = std::make_unique<wxFrame>(nullptr, wxID_ANY, wxT("seed window test"), wxPoint(0, 0));
  Window* window = make(frame.get());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(window, 1, wxEXPAND);
  frame->SetSizer(sizer);
  frame->SetClientSize(client);
  frame->Show();
  guitest::WaitUntil([&] { return window->IsShownOnScreen() && window->GetSize() == client; });
  guitest::Pump(50);
  return window;
}

// A mouse event of `type` at the window point, handled at once (the left button counts as held
// for motion events when `leftHeld`).
inline void SendMouse(wxWindow* window, wxEventType type, wxPoint point, bool leftHeld = false) {
  wxMouseEvent event(type);
  event.SetPosition(point);
  event.SetEventObject(window);
  event.SetId(window->GetId());
  event.SetLeftDown(leftHeld || type == wxEVT_LEFT_DOWN);
  window->GetEventHandler()->ProcessEvent(event);
}

// Real input: the pointer pressed at `from`, moved to `to` in steps, and released there.
inline void DragWithSimulator(wxWindow* window, wxPoint from, wxPoint to) {
  wxUIActionSimulator simulator;
  simulator.MouseMove(window->ClientToScreen(from));
  guitest::Pump(30);
  simulator.MouseDown();
  guitest::Pump(30);
  for (int step = 1; step <= 4; ++step) {
    simulator.MouseMove(window->ClientToScreen(
        wxPoint(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4)));
    guitest::Pump(20);
  }
  simulator.MouseUp();
  guitest::Pump(50);
}

inline void ClickWithSimulator(wxWindow* window, wxPoint at, int button = wxMOUSE_BTN_LEFT) {
  wxUIActionSimulator simulator;
  simulator.MouseMove(window->ClientToScreen(at));
  guitest::Pump(30);
  simulator.MouseClick(button);
  guitest::Pump(50);
}

}  // namespace seedtest
