// The main panel's operations that only the standalone frame's menus call.
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>

#include "imaging/bitmap3.h"
#include "imaging/image_types.h"
#include "ui/frame/about_dialog.h"
#include "ui/frame/clipboard_watch.h"
#include "ui/frame/launch_help.h"
#include "ui/frame/modal_functions.h"
#include "ui/frame/settings_store.h"
#include "ui/frame/texture_limits.h"
#include "ui/frame/with_reason.h"
#include "ui/main_panel/main_panel.h"
#include "ui/material3d/ogre_window.h"
#include "ui/material3d/three_d_panel.h"
#include "ui/texture/plug_panel.h"
#include "ui/frame/press_button_repeater.h"

namespace {

// Side used when a stored canvas side is missing or outside the texture limits; a stored width of
// 3000 gives 1024, while 2048 is kept as stored.
constexpr uint32_t kDefaultCanvasSide = 1024;
// Paired with a cleared textureFilePath whenever the texture no longer comes from a file.
constexpr int32_t kNoSaveFormat = 255;

uint32_t ReadCanvasSide(const char* key) {
  return uint32_t(ReadSettingInRange(GetConfig(kUserConfigId), key, kDefaultCanvasSide, kMinTextureSide, kMaxTextureSide));
}

}  // namespace

void TMainPanel::SelectMapPage(int page) { materialTab->SelectMapPage(page); }

// AskToSave runs first, so cancelling leaves the current texture and settings untouched.
void TMainPanel::NewTexture(const TAskTextureSize& askSize) {
  if (!AskToSave()) return;
  uint32_t width = ReadCanvasSide("LastCanvasWidth");
  uint32_t height = ReadCanvasSide("LastCanvasHeight");
  if (!askSize(this, width, height)) return;
  // The sizes are stored only when SetTexture accepts them, so a size it refuses, such as during a
  // generation, is never remembered for the next dialog.
  if (SetTexture(nullptr, width, height, 0)) {
    if (wxFileConfig* config = GetConfig(kUserConfigId)) {
      config->Write("LastCanvasWidth", long(width));
      config->Write("LastCanvasHeight", long(height));
    }
  }
  textureFilePath.clear();
  textureFileFormat = kNoSaveFormat;
}

// On refusal the path and format keep describing the texture still shown.
bool TMainPanel::SetTextureFromImage(const uint8_t* pixels, uint32_t width, uint32_t height, int32_t step) {
  if (!AskToSave() || !SetTexture(pixels, width, height, step)) return false;
  textureFilePath.clear();
  textureFileFormat = kNoSaveFormat;
  return true;
}

void TMainPanel::PasteTexture() {
  TBitmap3U8 image;
  int loadResult = 0;
  // A failure that leaves loadResult at zero shows no message box; only a nonzero result is shown
  // with its text.
  if (!textureTab->ReadClipboardImageShowingWork(image, loadResult)) {
    if (loadResult != 0)
      ShowMessageBox(WithReason("Could not load image from clipboard", LoadResultText(loadResult)),
                     "Error Loading Texture", wxOK | wxICON_ERROR, this);
    return;
  }
  // The bitmap's stride is passed as the row step, so padded rows are read correctly.
  SetTextureFromImage(static_cast<const uint8_t*>(image.GetPixels()), image.GetWidth(), image.GetHeight(),
                      int32_t(image.GetStride()));
}

// Setting a checkbox's value from code fires no event, so one is built with the box's id and
// passed to ApplyRenderOptions.
void TMainPanel::ToggleRenderMode(int which) {
  wxCheckBox* box = materialTab->GetRenderCheckBox(which);
  if (box == nullptr) return;
  box->SetValue(!box->GetValue());
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  materialTab->ApplyRenderOptions(event);
}

void TMainPanel::Reset3DPreview() {
  if (TOgreWindow* preview = materialTab->GetPreview()) preview->ResetCamera();
}

void TMainPanel::ShowHelpContents() {
  // Page 0 is the texture tab; any other page opens the 3D help.
  LaunchHelp(this, notebook->GetSelection() == 0 ? "index.html" : "index3d.html", context.baseFolder);
}

void TMainPanel::ShowQuickHelp() {
  if (notebook->GetSelection() == 0)
    textureTab->ShowQuickHelp();
  else
    materialTab->ShowQuickHelp();
}

void TMainPanel::ShowAbout() { ShowAboutDialog(this, hostMode); }

// The undo, redo and zoom flags copy the enabled state of the texture tab's buttons, so the menu
// items follow those buttons.
TMenuState TMainPanel::GetMenuState() const {
  TMenuState state{};
  state.generating = textureTab->IsGenerating();
  // A negative seed index means no seed is selected.
  state.noSeed = textureTab->CurrentSeedIndex() < 0;
  state.undo = textureTab->undoButton->IsEnabled();
  state.redo = textureTab->redoButton->IsEnabled();
  state.zoomActual = textureTab->zoomMaxButton->IsEnabled();
  state.zoomIn = textureTab->zoomInButton->IsEnabled();
  state.zoomOut = textureTab->zoomOutButton->IsEnabled();
  state.zoomFit = textureTab->zoomFitButton->IsEnabled();
  state.clipboardHasBitmap = ClipboardOffersBitmap();
  const TThreeDPanel::TRenderChecks checks = materialTab->GetRenderChecks();
  state.renderRelief = checks.relief;
  state.renderDiffuse = checks.diffuse;
  state.renderSpecular = checks.specular;
  return state;
}
