/*
 * Builds the standalone program's top-level window and routes its menu commands to the main panel
 * and the panel's texture tab. The event table maps each menu id, or a run of consecutive ids, to
 * a handler; most handlers go through OnPanel, which does nothing when the panel pointer is null,
 * makes the owning notebook page current, then runs a lambda on the panel. The panel pointer is
 * set in the constructor and cleared in RemoveChild when the panel window leaves, so after that
 * every command is inert. Enabling and check marks come from RuleMenuItem over the panel's menu
 * state, and closing writes the window geometry only on the path that really destroys the frame.
 */
#include "app/main_frame.h"

#include <wx/menu.h>

#include "app/menu_rules.h"
#include "app/new_canvas_dialog.h"
#include "ui/frame/host_mode.h"
#include "ui/frame/modal_functions.h"
#include "ui/frame/program_icon.h"
#include "ui/frame/web_links.h"
#include "ui/frame/window_geometry.h"
#include "ui/main_panel/main_panel.h"
#include "ui/texture/plug_panel.h"
#include "ui/texture/plug_panel_menus.h"

namespace {

// Notebook page indices for TMainPanel::SelectTab; kNoPageChange tells OnPanel to leave the
// current page alone.
constexpr int kTexturePage = 0;
constexpr int kMaterialPage = 1;
constexpr int kNoPageChange = -1;
// 15 is the union of the four map bits below (2 | 4 | 8 | 1), so SaveMaps gets every map at once.
constexpr int kAllMaps = 15;
// Map bits of SaveMaps for the menu's normal, displacement, specular and diffuse items.
constexpr int kSaveMapBits[4] = {2, 4, 8, 1};

// Passed to NewTexture as its size prompt: width and height go in as the dialog's starting values
// and are overwritten only on OK; any other ending returns false with them untouched.
bool AskNewTextureSize(wxWindow* parent, uint32_t& width, uint32_t& height) {
  TNewCanvasDialog dialog(parent, width, height);
  dialog.CentreOnParent();
  if (dialog.ShowModal() != wxID_OK) return false;
  width = dialog.width;
  height = dialog.height;
  return true;
}

}  // namespace

// Each hands one address to OpenUrl; the frame calls them only while it still has a panel.
void OpenHomePage() { OpenUrl(kWebSiteAddress); }
void OpenSupportPage() { OpenUrl(BuildSupportUrl()); }
void OpenUpdatePage() { OpenUrl(BuildUpdateUrl(true)); }

// clang-format off
wxBEGIN_EVENT_TABLE(TMainFrame, wxFrame)
  EVT_CLOSE(TMainFrame::OnClose)
  EVT_MENU(kMenuNewTexture, TMainFrame::OnNewTexture)
  EVT_MENU(kMenuLoadTexture, TMainFrame::OnLoadTexture)
  EVT_MENU(kMenuPasteTexture, TMainFrame::OnPasteTexture)
  EVT_MENU(kMenuGenerate, TMainFrame::OnGenerate)
  EVT_MENU(kMenuGenerateCurrent, TMainFrame::OnGenerateFromCurrentSeed)
  EVT_MENU(kMenuSaveTexture, TMainFrame::OnSaveTexture)
  EVT_MENU_RANGE(kMenuSaveNormalMap, kMenuSaveDiffuseMap, TMainFrame::OnSaveMap)
  EVT_MENU(kMenuSaveAllMaps, TMainFrame::OnSaveAllMaps)
  EVT_MENU(kMenuOptions, TMainFrame::OnOptions)
  EVT_MENU(kMenuExit, TMainFrame::OnExit)
  EVT_MENU(kMenuUndo, TMainFrame::OnUndo)
  EVT_MENU(kMenuRedo, TMainFrame::OnRedo)
  EVT_MENU(kMenuCopyTexture, TMainFrame::OnCopyTexture)
  EVT_MENU_RANGE(kMenuCopyNormalMap, kMenuCopyDiffuseMap, TMainFrame::OnCopyMap)
  EVT_MENU(kMenuZoomActual, TMainFrame::OnZoomActual)
  EVT_MENU(kMenuZoomIn, TMainFrame::OnZoomIn)
  EVT_MENU(kMenuZoomOut, TMainFrame::OnZoomOut)
  EVT_MENU(kMenuZoomFit, TMainFrame::OnZoomFit)
  EVT_MENU(kMenuFullScreen, TMainFrame::OnFullScreen)
  EVT_MENU_RANGE(kMenuRenderRelief, kMenuRenderDiffuse, TMainFrame::OnRenderMode)
  EVT_MENU(kMenuReset3DPreview, TMainFrame::OnReset3DPreview)
  EVT_MENU(kMenuAddSeedFromFile, TMainFrame::OnAddSeedFromFile)
  EVT_MENU(kMenuAddSeedFromClipboard, TMainFrame::OnAddSeedFromClipboard)
  EVT_MENU(kMenuAddSeedFromCanvas, TMainFrame::OnAddSeedFromCanvas)
  EVT_MENU(kMenuFindSeedsOnline, TMainFrame::OnFindSeedsOnline)
  EVT_MENU(kMenuDeleteSeed, TMainFrame::OnDeleteSeed)
  EVT_MENU(kMenuDeleteAllSeeds, TMainFrame::OnDeleteAllSeeds)
  EVT_MENU(kMenuHelpContents, TMainFrame::OnHelpContents)
  EVT_MENU(kMenuQuickHelp, TMainFrame::OnQuickHelp)
  EVT_MENU(kMenuOnlineSupport, TMainFrame::OnOnlineSupport)
  EVT_MENU(kMenuCheckUpdate, TMainFrame::OnCheckUpdate)
  EVT_MENU(kMenuHomePage, TMainFrame::OnHomePage)
  EVT_MENU(kMenuAbout, TMainFrame::OnAbout)
  EVT_UPDATE_UI_RANGE(kFirstRuledMenuId, kLastRuledMenuId, TMainFrame::OnUpdateMenu)
wxEND_EVENT_TABLE()
// clang-format on

TMainFrame::TMainFrame(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, "Quiltora Top Level Window") {
  // The menu bar is set before the panel is made, so the client size handed to the panel is
  // measured with the bar in place.
  SetIcon(GetMainAppIcon());
  SetMenuBar(BuildMenuBar());
  panel = new TMainPanel(nullptr, this, GetClientSize(), kStandaloneHostMode);
}

TMainFrame::~TMainFrame() = default;

// The toolkit calls this as the panel window goes away; nulling the pointer here is what turns
// every later menu command, update-UI rule and close check into the no-panel path.
void TMainFrame::RemoveChild(wxWindowBase* child) {
  if (child == panel) panel = nullptr;
  wxFrame::RemoveChild(child);
}

// Static: the bar depends on no frame state. Text after a tab in a label becomes the item's
// shortcut.
wxMenuBar* TMainFrame::BuildMenuBar() {
  auto* file = new wxMenu;
  file->Append(kMenuNewTexture, "&New Texture...\tCtrl+N");
  file->Append(kMenuLoadTexture, "&Load Texture...");
  file->Append(kMenuPasteTexture, "Load Texture from Clip&board");
  file->AppendSeparator();
  file->Append(kMenuGenerate, "Generate\tCtrl+G");
  file->Append(kMenuGenerateCurrent, "Generate from Current Seed Only\tCtrl+Shift+G");
  file->AppendSeparator();
  file->Append(kMenuSaveTexture, "Save Texture...\tCtrl+S");
  // These four ids must stay consecutive and in this order (normal, displacement, specular,
  // diffuse): the event table catches them as one range and OnSaveMap turns the id's offset into
  // an index into kSaveMapBits.
  auto* saveMaps = new wxMenu;
  saveMaps->Append(kMenuSaveNormalMap, "Save Normal Map...");
  saveMaps->Append(kMenuSaveDisplacementMap, "Save Displacement Map...");
  saveMaps->Append(kMenuSaveSpecularMap, "Save Specular Map...");
  saveMaps->Append(kMenuSaveDiffuseMap, "Save Diffuse Map...");
  file->AppendSubMenu(saveMaps, "Save 3D &Material Map");
  file->Append(kMenuSaveAllMaps, "Save &All 3D Material Maps...\tCtrl+3");
  file->AppendSeparator();
  file->Append(kMenuOptions, "Options\tCtrl+O");
  file->AppendSeparator();
  // Appended without a label, this item takes the toolkit's stock text for its id, which the tests
  // find as wxID_EXIT.
  file->Append(kMenuExit);

  auto* edit = new wxMenu;
  edit->Append(kMenuUndo, "Undo\tCtrl+Z");
  edit->Append(kMenuRedo, "Redo\tCtrl+Y");
  edit->AppendSeparator();
  edit->Append(kMenuCopyTexture, "&Copy Texture to Clipboard\tCtrl+C");
  // Same consecutive-order rule as the save submenu; OnCopyMap uses the offset directly as the map
  // index.
  auto* copyMaps = new wxMenu;
  copyMaps->Append(kMenuCopyNormalMap, "Normal Map to Clipboard");
  copyMaps->Append(kMenuCopyDisplacementMap, "Displacement Map to Clipboard");
  copyMaps->Append(kMenuCopySpecularMap, "Specular Map to Clipboard");
  copyMaps->Append(kMenuCopyDiffuseMap, "Diffuse Map to Clipboard");
  edit->AppendSubMenu(copyMaps, "Copy 3D Material &Map");

  auto* view = new wxMenu;
  view->Append(kMenuZoomIn, "Zoom &In\tCtrl++");
  view->Append(kMenuZoomOut, "Zoom &Out\tCtrl+-");
  view->Append(kMenuZoomActual, "Actual Size (&1:1)\tCtrl+1");
  view->Append(kMenuZoomFit, "&Fit to Window\tCtrl+F");
  view->Append(kMenuFullScreen, "Full Screen &Tiled Preview\tCtrl+L");
  view->AppendSeparator();
  // Relief, specular, diffuse in this order: OnRenderMode passes the offset from kMenuRenderRelief
  // (0, 1, 2) to ToggleRenderMode.
  auto* preview = new wxMenu;
  preview->AppendCheckItem(kMenuRenderRelief, "Normals+Displacement");
  preview->AppendCheckItem(kMenuRenderSpecular, "Specular");
  preview->AppendCheckItem(kMenuRenderDiffuse, "Diffuse");
  view->AppendSubMenu(preview, "&3D Preview");
  view->Append(kMenuReset3DPreview, "&Reset 3D Preview");

  auto* seeds = new wxMenu;
  seeds->Append(kMenuAddSeedFromFile, "&Add Seed from File...\tCtrl+A");
  seeds->Append(kMenuAddSeedFromClipboard, "Add Seed from &Clipboard\tCtrl+V");
  seeds->Append(kMenuAddSeedFromCanvas, "Add Seed from &Texture Canvas");
  seeds->AppendSeparator();
  // Ctrl+O belongs to Options alone: on GTK the later item carrying it would win.
  seeds->Append(kMenuFindSeedsOnline, "Find Seeds &Online...");
  seeds->AppendSeparator();
  seeds->Append(kMenuDeleteSeed, "&Delete Seed");
  seeds->Append(kMenuDeleteAllSeeds, "Delete A&ll Seeds");

  auto* help = new wxMenu;
  help->Append(kMenuHelpContents, "&Help Contents\tF1");
  help->Append(kMenuQuickHelp, "&Quick Help\tShift+F1");
  help->AppendSeparator();
  help->Append(kMenuOnlineSupport, "Online &Support");
  help->AppendSeparator();
  help->Append(kMenuCheckUpdate, "Check for &Updates");
  help->Append(kMenuHomePage, "Quiltora &Home Page");
  help->AppendSeparator();
  help->Append(kMenuAbout, "&About");

  auto* bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(edit, "&Edit");
  bar->Append(view, "&View");
  bar->Append(seeds, "&Seeds");
  bar->Append(help, "&Help");
  return bar;
}

// The page is switched before the command runs, so any dialog or change it makes appears on the
// tab it belongs to; Save Map from the texture page first shows the 3D page.
template <typename Command>
void TMainFrame::OnPanel(int tab, Command command) {
  if (panel == nullptr) return;
  if (tab != kNoPageChange) panel->SelectTab(tab);
  command(*panel);
}

// The frame goes when there is no panel, when SaveSettings(false) agrees (for example after No to
// the unsaved-work question), or when the close cannot be refused; a Cancel answer vetoes and
// leaves the stored geometry as it was.
void TMainFrame::OnClose(wxCloseEvent& event) {
  if (panel == nullptr || panel->SaveSettings(false) || !event.CanVeto()) {
    // Written before Destroy while GetPosition and GetSize still describe the window; Destroy only
    // schedules deletion.
    SaveWindowGeometry(GetPosition(), GetSize(), kStandaloneHostMode);
    Destroy();
    return;
  }
  event.Veto();
}

void TMainFrame::OnUpdateMenu(wxUpdateUIEvent& event) {
  // Update-UI events of child controls climb to the frame too; only menu items are ruled here.
  if (panel == nullptr || dynamic_cast<wxMenu*>(event.GetEventObject()) == nullptr) {
    // Skipping leaves the event to the control that raised it, so a child whose id equals a menu
    // id (the 3D tab's Save button shares Redo's id) keeps its own enabled state.
    event.Skip();
    return;
  }
  // One rule per id decides whether the value is a check mark (render items) or an enabled flag.
  const TMenuItemRule rule = RuleMenuItem(event.GetId(), panel->GetMenuState());
  if (rule.isCheck)
    event.Check(rule.value);
  else
    event.Enable(rule.value);
}

void TMainFrame::OnNewTexture(wxCommandEvent&) {
  // The panel calls AskNewTextureSize when it needs the size; closing that dialog leaves the
  // texture and the stored canvas size as they were.
  OnPanel(kTexturePage, [](TMainPanel& p) { p.NewTexture(AskNewTextureSize); });
}
void TMainFrame::OnLoadTexture(wxCommandEvent&) {
  // An empty path makes the panel ask for the file itself, through its Load Texture dialog.
  OnPanel(kNoPageChange, [](TMainPanel& p) { p.LoadTexture(wxEmptyString); });
}
void TMainFrame::OnPasteTexture(wxCommandEvent&) {
  OnPanel(kNoPageChange, [](TMainPanel& p) { p.PasteTexture(); });
}
void TMainFrame::OnGenerate(wxCommandEvent&) {
  // Over every seed; the same command during a generation aborts it instead.
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->GenerateOrAbort(false); });
}
void TMainFrame::OnGenerateFromCurrentSeed(wxCommandEvent&) {
  // true restricts the run to the current seed only.
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->GenerateOrAbort(true); });
}
void TMainFrame::OnSaveTexture(wxCommandEvent&) {
  // true makes it always ask for a file name, even when the texture already has a path.
  OnPanel(kTexturePage, [](TMainPanel& p) { p.SaveTexture(true); });
}
void TMainFrame::OnSaveMap(wxCommandEvent& event) {
  // Example: Save Specular Map is kMenuSaveNormalMap + 2, so index 2 selects the third map page
  // and saves bit 8.
  const int index = event.GetId() - kMenuSaveNormalMap;
  OnPanel(kMaterialPage, [index](TMainPanel& p) {
    p.SelectMapPage(index);
    p.SaveMaps(kSaveMapBits[index], true);
  });
}
void TMainFrame::OnSaveAllMaps(wxCommandEvent&) {
  OnPanel(kMaterialPage, [](TMainPanel& p) { p.SaveMaps(kAllMaps, true); });
}
void TMainFrame::OnOptions(wxCommandEvent&) {
  OnPanel(kNoPageChange, [](TMainPanel& p) { p.ShowOptions(); });
}
void TMainFrame::OnExit(wxCommandEvent&) {
  // A refusable close, so it goes through OnClose and an unsaved-work Cancel keeps the frame.
  if (panel) Close(false);
}
void TMainFrame::OnUndo(wxCommandEvent&) {
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->Undo(); });
}
void TMainFrame::OnRedo(wxCommandEvent&) {
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->Redo(); });
}
void TMainFrame::OnCopyTexture(wxCommandEvent&) {
  OnPanel(kTexturePage, [](TMainPanel& p) { p.CopyTexture(); });
}
void TMainFrame::OnCopyMap(wxCommandEvent& event) {
  // The index picks both the page shown and the map copied; the range in the event table keeps it
  // within 0 to 3.
  const int index = event.GetId() - kMenuCopyNormalMap;
  OnPanel(kMaterialPage, [index](TMainPanel& p) {
    p.SelectMapPage(index);
    p.CopyMap(index);
  });
}
void TMainFrame::OnZoomActual(wxCommandEvent&) {
  // ZoomMax is what brings the canvas to 1:1 (kZoom100).
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->ZoomMax(); });
}
void TMainFrame::OnZoomIn(wxCommandEvent&) {
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->ZoomIn(); });
}
void TMainFrame::OnZoomOut(wxCommandEvent&) {
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->ZoomOut(); });
}
void TMainFrame::OnZoomFit(wxCommandEvent&) {
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->ZoomFit(); });
}
void TMainFrame::OnFullScreen(wxCommandEvent&) {
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->ShowFullScreen(); });
}
void TMainFrame::OnRenderMode(wxCommandEvent& event) {
  const int which = event.GetId() - kMenuRenderRelief;
  OnPanel(kMaterialPage, [which](TMainPanel& p) { p.ToggleRenderMode(which); });
}
void TMainFrame::OnReset3DPreview(wxCommandEvent&) {
  OnPanel(kMaterialPage, [](TMainPanel& p) { p.Reset3DPreview(); });
}
void TMainFrame::OnAddSeedFromFile(wxCommandEvent&) {
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->AddSeedFromFileDialog(); });
}
void TMainFrame::OnAddSeedFromClipboard(wxCommandEvent&) {
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->AddSeedFromClipboard(); });
}
void TMainFrame::OnAddSeedFromCanvas(wxCommandEvent&) {
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->AddSeedFromCanvas(); });
}
void TMainFrame::OnFindSeedsOnline(wxCommandEvent&) {
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->OpenSeedsWebPage(); });
}
void TMainFrame::OnDeleteSeed(wxCommandEvent&) {
  OnPanel(kTexturePage, [](TMainPanel& p) { p.GetTextureTab()->DeleteCurrentSeed(); });
}
void TMainFrame::OnDeleteAllSeeds(wxCommandEvent&) {
  // A free function over the tab; on an empty seed list it asks nothing and changes nothing.
  OnPanel(kTexturePage, [](TMainPanel& p) { DeleteAllSeeds(*p.GetTextureTab()); });
}
void TMainFrame::OnHelpContents(wxCommandEvent&) {
  OnPanel(kNoPageChange, [](TMainPanel& p) { p.ShowHelpContents(); });
}
void TMainFrame::OnQuickHelp(wxCommandEvent&) {
  OnPanel(kNoPageChange, [](TMainPanel& p) { p.ShowQuickHelp(); });
}
void TMainFrame::OnOnlineSupport(wxCommandEvent&) {
  // The panel is checked although the page opener does not use it, so that no command reaches the
  // outside once the panel is gone.
  if (panel) OpenSupportPage();
}
void TMainFrame::OnCheckUpdate(wxCommandEvent&) {
  if (panel) OpenUpdatePage();
}
void TMainFrame::OnHomePage(wxCommandEvent&) {
  if (panel) OpenHomePage();
}
void TMainFrame::OnAbout(wxCommandEvent&) {
  OnPanel(kNoPageChange, [](TMainPanel& p) { p.ShowAbout(); });
}
