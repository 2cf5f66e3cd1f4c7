// TMainApp: the standalone program's application. It opens the main frame where it was last
// left (else over 85 % of the screen, centred) and declares no command-line options.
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
};

// The frame's first geometry on a screen of that size when none is stored: 85 % of it, centred.
void DefaultFrameGeometry(const wxSize& screen, wxPoint& position, wxSize& size);
// Raises the size to at least 819 x 599; the position stays.
void EnforceMinimumFrameSize(wxSize& size);
// The stored geometry, else the default; then the minimum.
void StartFrameGeometry(const wxSize& screen, wxPoint& position, wxSize& size);
