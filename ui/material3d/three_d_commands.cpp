// TThreeDPanel: notifications from its widgets, map and menu commands, the Save menu, quick
// help and file drops.
#include "ui/material3d/three_d_commands.h"

#include <algorithm>

#include <wx/menu.h>
#include <wx/notebook.h>

#include "synthesis/processing_context.h"
#include "ui/frame/host_mode.h"
#include "ui/frame/launch_help.h"
#include "ui/frame/main_menu.h"
#include "ui/frame/press_button.h"
#include "ui/frame/quick_help_tables.h"
#include "ui/frame/show_help_overlay.h"
#include "ui/frame/system_metrics.h"
#include "ui/material3d/ogre_window.h"
#include "ui/material3d/three_d_panel.h"

namespace {

constexpr int kQuickHelpOverlayId = 400;
const wxString kTopLevelWindowName = "Quiltora Top Level Window";

}  // namespace

wxMenu* BuildSaveMenu(int page) {
  static const char* const kMapNames[] = {"Normal", "Displacement", "Specular", "Diffuse"};
  const wxString map = kMapNames[page >= 0 && page < 4 ? page : 0];
  auto* menu = new wxMenu;
  menu->Append(2200, "&Copy " + map + " Map to Clipboard");
  menu->AppendSeparator();
  menu->Append(2201, "&Save " + map + " Map...");
  menu->Append(2202, "Save &All 3D Material Maps...");
  return menu;
}

wxPoint SaveMenuPosition(const wxRect& button, int buttonScreenX, int screenWidth, int itemHeight,
                         int separatorHeight, int borderWidth, int borderHeight) {
  const int x = buttonScreenX + 180 < screenWidth ? button.x + borderWidth
                                                  : button.x + button.width - borderWidth - 1;
  const int y = button.y - 3 * (itemHeight + borderHeight) - separatorHeight;
  return {x, y};
}

void TThreeDPanel::Notify(intptr_t senderId, intptr_t, intptr_t) {
  if (FindMaterialSliderByNameId(static_cast<int>(senderId)) >= 0) {
    ResetSliderToDefault(static_cast<int>(senderId));
  } else if (senderId == kCommandMaterialSaveMenu) {
    ShowSaveMenu();
  } else if (senderId == kCommandMainMenu) {
    if (hostMode == kStandaloneHostMode) ShowQuickHelp();
    else ShowMainMenu(menuButton, kNotifyPreferences, kCommandQuickHelp, kCommandTabHelp, kNotifyAbout);
  }
}

// Forwards a command to the listener with the preview's animation stopped around it.
void TThreeDPanel::NotifyListenerPaused(int code) {
  if (listener == nullptr) return;
  PausePreview();
  listener->Notify(GetId(), code, 0);
  ResumePreview();
}

void TThreeDPanel::OnMapCommand(wxCommandEvent& event) { NotifyListenerPaused(event.GetId()); }

void TThreeDPanel::OnMenuCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kCommandQuickHelp: ShowQuickHelp(); break;
    case kCommandTabHelp: LaunchHelp(this, "index3d.html", context->baseFolder); break;
    default: NotifyListenerPaused(event.GetId()); break;
  }
}

void TThreeDPanel::ShowSaveMenu() {
  wxMenu* menu = BuildSaveMenu(mapNotebook->GetSelection());
  const int itemHeight = MenuItemHeight(GetSystemMetric(wxSYS_MENU_Y, this));
  const int separatorHeight = MenuSeparatorHeight(itemHeight);
  const wxRect button = saveButton->GetRect();
  const wxPoint position =
      SaveMenuPosition(button, saveButton->GetScreenPosition().x, GetSystemMetric(wxSYS_SCREEN_X, this), itemHeight,
                       separatorHeight, GetSystemMetric(wxSYS_BORDER_X, this), GetSystemMetric(wxSYS_BORDER_Y, this));
  saveButton->GetParent()->PopupMenu(menu, position);
  delete menu;
}

// The texture tab's label in the main notebook, in the coordinates of the overlay's picture
// (the client area of the window below the top-level window). Tabs have no fixed width on
// GTK: the label is the bounding box of the points of the notebook's top strip that the
// notebook reports as page 0's tab. Without a notebook around the tab, or when no point
// answers, the left half of a 24-pixel strip.
static wxRect TextureTabLabelRect(wxWindow* tab) {
  const wxRect fallback(0, 0, tab->GetClientSize().x / 2, 24);
  auto* notebook = wxDynamicCast(tab->GetParent(), wxNotebook);
  wxWindow* origin = FindHelpOverlayOrigin(tab, kTopLevelWindowName, nullptr);
  if (notebook == nullptr || origin == nullptr) return fallback;
  const wxSize size = notebook->GetSize();
  wxRect label;
  for (int y = 0; y < std::min(size.y, 64); ++y) {
    for (int x = 0; x < size.x; ++x) {
      if (notebook->HitTest(wxPoint(x, y)) != 0) continue;
      const wxRect point(x, y, 1, 1);
      label = label.IsEmpty() ? point : label.Union(point);
    }
  }
  if (label.IsEmpty()) return fallback;
  label.SetPosition(notebook->ClientToScreen(label.GetPosition()) - origin->ClientToScreen(wxPoint(0, 0)));
  return label;
}

void TThreeDPanel::ShowQuickHelp() {
  PausePreview();
  THelpRegionArray extra(kHelpRegionGrowStep);
  const THelpRegion region = ThreeDTabExtraRegion(TextureTabLabelRect(this));
  extra.Append(region);
  ShowHelpOverlay(kQuickHelpOverlayId, kThreeDHelpTitle, kThreeDHelpRegions, GetCurrentMapFlag(), this,
                  kTopLevelWindowName, hostMode == kStandaloneHostMode, &extra);
  ResumePreview();
}

void TThreeDPanel::OnFilesDropped(const wxArrayString& fileNames) {
  if (listener == nullptr || fileNames.IsEmpty()) return;
  droppedFileName = fileNames[0];
  listener->Notify(GetId(), kNotifyLoadDroppedTexture, 0);
}

TThreeDDropTarget::TThreeDDropTarget(TThreeDPanel* owner, int hostMode) : owner(owner), hostMode(hostMode) {}

wxDragResult TThreeDDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult suggested) {
  if (!enabled) return wxDragNone;
  if (hostMode == kStandaloneHostMode) return wxDragCopy;
  wxCommandEvent goToTextureTab(wxEVT_MENU, kNotifyGoToTextureTab);
  owner->OnMenuCommand(goToTextureTab);
  return suggested;
}

bool TThreeDDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& fileNames) {
  if (hostMode != kStandaloneHostMode) return true;
  if (enabled) owner->OnFilesDropped(fileNames);
  return enabled;
}
