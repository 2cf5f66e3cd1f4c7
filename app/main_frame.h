// TMainFrame: the standalone program's top-level window ("Quiltora Top Level Window"): the
// main panel (host mode 1) under a menu bar whose items run the panel's and the tabs'
// commands. Menu commands that belong to one tab make that tab current first; with no panel
// they do nothing.
#pragma once

#include <wx/frame.h>

class TMainPanel;
class wxMenuBar;

class TMainFrame : public wxFrame {
 public:
  TMainFrame(const wxString& title, const wxPoint& position, const wxSize& size);
  ~TMainFrame() override;

  // Null once the panel has gone; the menu commands then do nothing.
  TMainPanel* GetPanel() const { return panel; }
  void RemoveChild(wxWindowBase* child) override;

 private:
  static wxMenuBar* BuildMenuBar();
  // Runs `command` on the panel with the page `tab` made current first (-1: no change).
  template <typename Command>
  void OnPanel(int tab, Command command);

  void OnClose(wxCloseEvent& event);
  void OnUpdateMenu(wxUpdateUIEvent& event);
  void OnNewTexture(wxCommandEvent& event);
  void OnLoadTexture(wxCommandEvent& event);
  void OnPasteTexture(wxCommandEvent& event);
  void OnGenerate(wxCommandEvent& event);
  void OnGenerateFromCurrentSeed(wxCommandEvent& event);
  void OnSaveTexture(wxCommandEvent& event);
  void OnSaveMap(wxCommandEvent& event);
  void OnSaveAllMaps(wxCommandEvent& event);
  void OnOptions(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnUndo(wxCommandEvent& event);
  void OnRedo(wxCommandEvent& event);
  void OnCopyTexture(wxCommandEvent& event);
  void OnCopyMap(wxCommandEvent& event);
  void OnZoomActual(wxCommandEvent& event);
  void OnZoomIn(wxCommandEvent& event);
  void OnZoomOut(wxCommandEvent& event);
  void OnZoomFit(wxCommandEvent& event);
  void OnFullScreen(wxCommandEvent& event);
  void OnRenderMode(wxCommandEvent& event);
  void OnReset3DPreview(wxCommandEvent& event);
  void OnAddSeedFromFile(wxCommandEvent& event);
  void OnAddSeedFromClipboard(wxCommandEvent& event);
  void OnAddSeedFromCanvas(wxCommandEvent& event);
  void OnFindSeedsOnline(wxCommandEvent& event);
  void OnDeleteSeed(wxCommandEvent& event);
  void OnDeleteAllSeeds(wxCommandEvent& event);
  void OnHelpContents(wxCommandEvent& event);
  void OnQuickHelp(wxCommandEvent& event);
  void OnOnlineSupport(wxCommandEvent& event);
  void OnCheckUpdate(wxCommandEvent& event);
  void OnHomePage(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);

  TMainPanel* panel = nullptr;

  wxDECLARE_EVENT_TABLE();
};

// Opens the web site, its support page, its update page in the default browser.
void OpenHomePage();
void OpenSupportPage();
void OpenUpdatePage();
