#include "app/main_app.h"

#include <algorithm>

#include <wx/cmdline.h>
#include <wx/display.h>

#include "app/main_frame.h"
#include "ui/frame/host_mode.h"
#include "ui/frame/settings_store.h"
#include "ui/frame/window_geometry.h"

namespace {

constexpr int kMinimumWidth = 819;
constexpr int kMinimumHeight = 599;

}  // namespace

void DefaultFrameGeometry(const wxSize& screen, wxPoint& position, wxSize& size) {
  size = wxSize(screen.x * 85 / 100, screen.y * 85 / 100);
  position = wxPoint((screen.x - size.x) / 2, (screen.y - size.y) / 2);
}

void EnforceMinimumFrameSize(wxSize& size) {
  size.x = std::max(size.x, kMinimumWidth);
  size.y = std::max(size.y, kMinimumHeight);
}

void StartFrameGeometry(const wxSize& screen, wxPoint& position, wxSize& size) {
  if (!LoadWindowGeometry(position, size, kStandaloneHostMode)) DefaultFrameGeometry(screen, position, size);
  EnforceMinimumFrameSize(size);
}

void TMainApp::OnInitCmdLine(wxCmdLineParser& parser) {
  static const wxCmdLineEntryDesc kNoOptions[] = {wxCMD_LINE_DESC_END};
  parser.SetDesc(kNoOptions);
  parser.SetSwitchChars(wxEmptyString);
}

bool TMainApp::OnInit() {
  if (!wxApp::OnInit()) return false;
  wxPoint position;
  wxSize size;
  StartFrameGeometry(wxGetDisplaySize(), position, size);
  auto* frame = new TMainFrame("Quiltora", position, size);
  frame->Show();
  if (position == wxDefaultPosition) frame->Centre(wxBOTH);
  SetTopWindow(frame);
  return true;
}

int TMainApp::OnExit() {
  // The settings object lives in the settings store's slot, which the main panel empties when
  // it goes; this only writes and frees one that was made without a panel (a failed start).
  DeleteConfigObjects();
  return 0;
}
