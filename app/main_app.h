// TMainApp: the standalone program's application. It opens the main frame where it was last
// left (else over 85 % of the screen's work area, centred), always within the work area, and
// declares no command-line options. At its end, once the windows are gone, it hands an image it
// still holds on the clipboard to the desktop's clipboard manager.
#pragma once

#include <wx/app.h>
#include <wx/gdicmn.h>

class wxCmdLineParser;

class TMainApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
  void OnInitCmdLine(wxCmdLineParser& parser) override;
  // Nothing to act on: the toolkit's own version looks for its "verbose" option.
  bool OnCmdLineParsed(wxCmdLineParser&) override { return true; }
  // In a user's build the toolkit's failed assertions go to its log (toolkit_assertions.h).
  void OnAssertFailure(const wxChar* file, int line, const wxChar* function, const wxChar* condition,
                       const wxChar* message) override;
};

// The frame's first geometry in a work area (in the toolkit's logical pixels) when none is
// stored: 85 % of it, centred in it.
void DefaultFrameGeometry(const wxRect& workArea, wxPoint& position, wxSize& size);
// Raises the size to at least 819 x 599, but never past the work area, and moves the frame into
// the work area where that made it stick out.
void EnforceMinimumFrameSize(const wxRect& workArea, wxPoint& position, wxSize& size);
// The stored geometry (fitted into the work area of its display), else the default in the
// primary display's work area; then the minimum within the work area under its corner.
void StartFrameGeometry(wxPoint& position, wxSize& size);
