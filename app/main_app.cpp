#include "app/main_app.h"

#include <wx/cmdline.h>
#include <wx/display.h>

#include "app/main_frame.h"
#include "ui/frame/clipboard_image.h"
#include "ui/frame/host_mode.h"
#include "ui/frame/settings_store.h"
#include "ui/frame/toolkit_assertions.h"
#include "ui/frame/window_geometry.h"

namespace {

constexpr int kMinimumWidth = 819;
constexpr int kMinimumHeight = 599;

}  // namespace

void DefaultFrameGeometry(const wxRect& workArea, wxPoint& position, wxSize& size) {
  size = wxSize(workArea.width * 85 / 100, workArea.height * 85 / 100);
  position = wxPoint(workArea.x + (workArea.width - size.x) / 2, workArea.y + (workArea.height - size.y) / 2);
}

void EnforceMinimumFrameSize(const wxRect& workArea, wxPoint& position, wxSize& size) {
  size.IncTo(wxSize(kMinimumWidth, kMinimumHeight));
  size.DecTo(workArea.GetSize());
  position = PositionInsideArea(wxRect(position, size), workArea);
}

void StartFrameGeometry(wxPoint& position, wxSize& size) {
  if (!LoadWindowGeometry(position, size, kStandaloneHostMode))
    DefaultFrameGeometry(wxDisplay().GetClientArea(), position, size);
  EnforceMinimumFrameSize(WorkAreaAt(position), position, size);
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
  StartFrameGeometry(position, size);
  auto* frame = new TMainFrame("Quiltora", position, size);
  frame->Show();
  if (position == wxDefaultPosition) frame->Centre(wxBOTH);
  SetTopWindow(frame);
  return true;
}

int TMainApp::OnExit() {
  // The windows are gone: a texture or map copied last stays pasteable after the program ends,
  // when a clipboard manager keeps it.
  HandClipboardImageToManager();
  // The settings object lives in the settings store's slot, which the main panel empties when
  // it goes; this only writes and frees one that was made without a panel (a failed start).
  DeleteConfigObjects();
  return 0;
}

void TMainApp::OnAssertFailure(const wxChar* file, int line, const wxChar* function, const wxChar* condition,
                               const wxChar* message) {
  if (!LogAssertionInUserBuild(file, line, function, condition, message))
    wxApp::OnAssertFailure(file, line, function, condition, message);
}
