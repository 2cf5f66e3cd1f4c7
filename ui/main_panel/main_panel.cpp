/*
 * Builds the panel in a fixed order: the image library and config store first, then the context's
 * folders and worker pool, the settings, the texture, the notebook with both tabs and the minimum
 * sizes, and only then the event bindings and the saved tab selection. Page changes move data
 * between the tabs: leaving a changed texture tab hands the texture to the 3D tab, and entering
 * either tab copies the other's tiling. Tab notifications reach Notify and are routed by sender id
 * to the file operations or dialogs. The destructor undoes construction in reverse, so the tabs go
 * before the context and texture they use.
 */
#include "ui/main_panel/main_panel.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "imaging/free_image.h"
#include "imaging/utilities.h"
#include "ui/frame/about_dialog.h"
#include "ui/frame/memory_images.h"
#include "ui/frame/options_dialog.h"
#include "ui/frame/settings_store.h"
#include "ui/frame/texture_limits.h"
#include "ui/frame/window_geometry.h"
#include "ui/main_panel/tab_pictures.h"
#include "ui/material3d/three_d_panel.h"
#include "ui/texture/plug_panel.h"

namespace {

// UpdateTitle walks up the parents looking for a window with exactly this name; a top-level window
// named otherwise never gets the size in its title.
constexpr const char* kTopLevelWindowName = "Quiltora Top Level Window";
constexpr int kScrollStep = 10;  // pixels per scroll-bar line

// Installed as the image library's message handler, so its diagnostics are dropped rather than
// shown.
void IgnoreImageLibraryMessage(FREE_IMAGE_FORMAT, const char*) {}

// The preview pixel limit of a megapixel setting (in 64 bits: 16 MP does not fit 32 bits).
uint64_t PreviewPixels(int megapixels) { return uint64_t(megapixels) << 20; }

// The options dialog's choices of preview size.
int ValidPreviewMegapixels(long value) {
  // Any value outside the five choices falls back to 4; a stored 3, for example, passes the 1..16
  // range check in ReadSettings but becomes 4 here.
  return value == 1 || value == 2 || value == 4 || value == 8 || value == 16 ? int(value) : 4;
}

// A missing config object yields the fallback instead of a read.
wxString ReadString(wxFileConfig* config, const char* key, const char* fallback) {
  return config ? config->Read(key, fallback) : wxString(fallback);
}
// Reads the key as a number limited to 0..1; any nonzero result counts as true.
bool ReadFlag(wxFileConfig* config, const char* key, bool fallback) {
  return ReadSettingInRange(config, key, fallback, 0, 1) != 0;
}

}  // namespace

TMainPanel::TMainPanel(TImageMaskPair* pair, wxWindow* parent, const wxSize& size, int hostMode)
    : wxScrolled<wxPanel>(parent, wxID_ANY, wxPoint(0, 0), size, wxTAB_TRAVERSAL | wxNO_BORDER | wxHSCROLL | wxVSCROLL,
                          "panel"),
      hostMode(hostMode),
      texture(pair) {
  // TRUE limits FreeImage to its local plug-ins; the flag set afterwards tells the destructor that
  // FreeImage_DeInitialise is due.
  FreeImage_Initialise(TRUE);
  FreeImage_SetOutputMessage(IgnoreImageLibraryMessage);
  freeImageStarted = true;
  // The clipboard carries bitmaps as PNG, in both front ends: without the handler every copy
  // and paste of the tabs fails.
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);

  // Host mode picks the settings key, and with it the config object and folders used below.
  const wxString& key = ApplicationKeyForHostMode(hostMode);
  CreateConfig(key, kUserConfigId);
  wxString baseFolder, userFolder;
  GetBaseDirectories(key, baseFolder, userFolder);
  // Without a separate user folder, user data goes to the base folder.
  if (userFolder.empty()) userFolder = baseFolder;
  // A folder longer than the context holds counts as missing, never as cut.
  const auto copyFolder = [](wchar_t* target, const wxString& folder) {
    const std::wstring wide = folder.ToStdWstring();
    // The copy takes the characters and the terminating null, so a folder must be strictly shorter
    // than kFolderLength; a folder that does not fit leaves the target untouched.
    if (wide.size() < size_t(TProcessingContext::kFolderLength)) std::copy(wide.begin(), wide.end() + 1, target);
  };
  copyFolder(context.baseFolder, baseFolder);
  copyFolder(context.userDataFolder, userFolder);
  // A count of zero leaves the pool unstarted.
  const uint32_t workers = PoolWorkerCount(context.physicalCoreCount);
  if (workers > 0) context.workerPool.Start(workers);

  // Settings come before the notebook because BuildNotebook hands the anti-alias, preview-size and
  // floating-point values to the 3D tab.
  ReadSettings();
  // A null pair means the panel makes and owns its texture; from here on texture is never null.
  if (texture == nullptr) CreateStartTexture();
  // Skipped when the pair holds no image, for instance when CreateStartTexture could not create
  // one.
  if (texture->image) UpdateTitle(texture->image->GetWidth(), texture->image->GetHeight());

  BuildNotebook(size);
  // Needs both tabs built and the notebook laid out, since their minimum sizes decide the
  // notebook's.
  SetParentMinimumSize();
  textureTab->InitSashAndDropTarget();
  materialTab->InitSashAndDropTarget();
  // The texture tab gets the pair's image and mask to show and write into.
  textureTab->SetOutput(texture->image, &texture->mask);

  Bind(wxEVT_SIZE, &TMainPanel::OnSize, this);
  Bind(wxEVT_BUTTON, &TMainPanel::OnOkCancel, this, wxID_OK);
  Bind(wxEVT_BUTTON, &TMainPanel::OnOkCancel, this, wxID_CANCEL);
  notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &TMainPanel::OnPageChanging, this);
  notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &TMainPanel::OnPageChanged, this);

  // SetSelection fires the bound page-change handlers, which is why the bindings come first; the
  // stored tab is limited to 0 or 1.
  notebook->SetSelection(int(ReadSettingInRange(GetConfig(kUserConfigId), "ActiveTab", 0, 0, 1)));
  // If the 3D tab ended up selected, it gets the texture now, since no page change away from the
  // texture tab handed it over.
  Refresh3DTabTexture();
}

// A 300 x 200 panel inside a 400 x 300 client area counts as passing, as does a parent below its
// minimum; a parent that is not top-level never does.
bool TMainPanel::IsPassingSize() const {
  const wxWindow* parent = GetParent();
  if (parent == nullptr || !parent->IsTopLevel()) return false;
  const wxSize size = GetSize(), client = parent->GetClientSize();
  const wxSize outer = parent->GetSize(), minimum = parent->GetMinSize();
  return size.x < client.x || size.y < client.y || outer.x < minimum.x || outer.y < minimum.y;
}

// At a passing size this returns false without laying anything out.
bool TMainPanel::Layout() { return !IsPassingSize() && wxScrolled<wxPanel>::Layout(); }

void TMainPanel::AdjustScrollbars() {
  if (!IsPassingSize()) wxScrolled<wxPanel>::AdjustScrollbars();
}

void TMainPanel::OnSize(wxSizeEvent& event) {
  // Skipped on so the base class still handles the resize.
  event.Skip();
  // The parent's decorations are known only once it is shown: its minimum follows them.
  wxWindow* parent = GetParent();
  const wxSize size = event.GetSize();
  // Only a settled size at which the panel exactly fills its top-level parent's client area
  // updates the minimum.
  if (parent == nullptr || !parent->IsTopLevel() || IsPassingSize() || size != parent->GetClientSize()) return;
  // The parent's size minus the panel's is the decoration around the panel: a 1000 x 800 window
  // with a 984 x 760 client area adds 16 x 40 to the notebook's minimum.
  const wxSize minimum = ParentMinimumSize(*parent, parent->GetSize() - size);
  if (minimum != parent->GetMinSize()) parent->SetMinSize(minimum);
}

wxSize TMainPanel::ParentMinimumSize(const wxWindow& parent, const wxSize& around) const {
  wxSize minimum = minimumSize + around;
  // DecTo caps each side separately at the work area of the display under the parent's top-left
  // corner, so on a small display the window stays smaller and the panel scrolls.
  if (parent.IsTopLevel()) minimum.DecTo(WorkAreaAt(parent.GetPosition()).GetSize());
  return minimum;
}

void TMainPanel::ReadSettings() {
  wxFileConfig* config = GetConfig(kUserConfigId);
  jpegQuality = int(ReadSettingInRange(config, "JPEGQuality", 95, 1, 100));
  normalAxisDown = ReadFlag(config, "NormalAxisDown", true);
  normalAxisRight = ReadFlag(config, "NormalAxisRight", true);
  antiAlias3DPreview = ReadFlag(config, "AntiAlias3DPreview", true);
  // The standalone program stores only the floating-point flag and the plug-in only the preview
  // size; SaveSettings writes the same split, and the other field keeps its default.
  if (hostMode == 1)
    normalMapPreviewFloatingPoint = ReadFlag(config, "NormalMapPreviewFloatingPoint", false);
  else
    maxVisualizationAreaMP = ValidPreviewMegapixels(ReadSettingInRange(config, "MaxVisualizationAreaMP", 4, 1, 16));
  // Suffixes are taken as stored, with no check for empty or equal values; SaveMaps refuses equal
  // file names later.
  mapSuffixes[0] = ReadString(config, "MapSuffixDiffuse", "_DIFFUSE");
  mapSuffixes[1] = ReadString(config, "MapSuffixNormal", "_NORMAL");
  mapSuffixes[2] = ReadString(config, "MapSuffixDisplacement", "_DISP");
  mapSuffixes[3] = ReadString(config, "MapSuffixSpecular", "_SPECULAR");
}

void TMainPanel::CreateStartTexture() {
  // The panel owns this pair; the destructor frees it only while texture points here.
  texture = &ownTexture;
  wxFileConfig* config = GetConfig(kUserConfigId);
  uint32_t width = uint32_t(ReadSettingInRange(config, "LastCanvasWidth", 1024, kMinTextureSide, kMaxTextureSide));
  uint32_t height = uint32_t(ReadSettingInRange(config, "LastCanvasHeight", 1024, kMinTextureSide, kMaxTextureSide));
  // A stored size above 2048 on either side resets both, so a last canvas of 4096 x 512 starts as
  // 1024 x 1024.
  if (width > 2048 || height > 2048) width = height = 1024;
  // Only a successfully created pair gets the placeholder pattern.
  if (TImageMaskPair::CreateFromHost(ownTexture, width, height, nullptr, 0, nullptr, 0, 0, 0, 0, nullptr, 0, 0))
    DrawPlaceholderPattern(*ownTexture.image);
}

void TMainPanel::BuildNotebook(const wxSize& size) {
  sizer = new wxBoxSizer(wxVERTICAL);
  // GTK has no fixed-width tabs (setting a tab size asserts there).
  notebook = new wxNotebook(this, kNotebookId, wxDefaultPosition, wxDefaultSize, wxNB_TOP, "notebook");
  // 16 x 16 images with a mask; a picture that fails to load leaves its tab's index at -1, which
  // shows no image on that tab.
  auto* images = new wxImageList(16, 16, true);
  int imageIndex[2] = {-1, -1};
  for (int page = 0; page < 2; ++page) {
    const std::unique_ptr<wxBitmap> picture = LoadBitmapFromMemory(TabPicturePng(page), TabPicturePngSize(page));
    if (picture) imageIndex[page] = images->Add(*picture);
  }
  notebook->AssignImageList(images);

  // Both tabs get the same processing context, so its folders and worker pool serve both.
  textureTab = new TPlugPanel(texture->image, &texture->mask, &context, this, hostMode, kTextureTabId, notebook, size);
  notebook->AddPage(textureTab, "Texture", false, imageIndex[0]);
  materialTab = new TThreeDPanel(&context, this, hostMode, antiAlias3DPreview, PreviewPixels(maxVisualizationAreaMP),
                                 kMaterialTabId, notebook, size);
  // Only the standalone program passes this flag on to the 3D tab.
  if (hostMode == 1) materialTab->SetNormalMapPreviewFloatingPoint(normalMapPreviewFloatingPoint);
  notebook->AddPage(materialTab, "3D Material", false, imageIndex[1]);

  sizer->Add(notebook, 1, wxEXPAND | wxALL, 0);
  SetSizer(sizer);
  // This is the override, so it lays nothing out while IsPassingSize holds.
  Layout();
}

void TMainPanel::SetParentMinimumSize() {
  // Tabs needing 600 x 400 and 500 x 450 give a page of 600 x 450, which CalcSizeFromPage enlarges
  // by the tab strip and border.
  const wxSize textureMin = textureTab->GetMinSize();
  const wxSize materialMin = materialTab->GetMinSize();
  // The notebook adds its page tabs and border around the larger tab.
  minimumSize = notebook->CalcSizeFromPage(
      wxSize(std::max(textureMin.x, materialMin.x), std::max(textureMin.y, materialMin.y)));
  // Below that size the panel scrolls the notebook.
  notebook->SetMinSize(minimumSize);
  SetScrollRate(kScrollStep, kScrollStep);
  // The virtual size now follows the sizer, so scroll bars appear once the panel is smaller than
  // the notebook's minimum.
  FitInside();
  wxWindow* parent = GetParent();
  if (!parent) return;
  // Same decoration arithmetic as OnSize; the parent may not be shown yet, so OnSize corrects this
  // once its decorations are known.
  const wxSize minimum = ParentMinimumSize(*parent, parent->GetSize() - GetSize());
  parent->SetMinSize(minimum);
  // A top-level window smaller than that grows now, and moves back onto its display where the
  // growth pushed it past the display's edge.
  const wxSize size = parent->GetSize();
  // Parents that are not top-level, and those already large enough on both sides, stay as they
  // are.
  if (!parent->IsTopLevel() || (size.x >= minimum.x && size.y >= minimum.y)) return;
  wxRect rect(parent->GetPosition(), wxSize(std::max(size.x, minimum.x), std::max(size.y, minimum.y)));
  // The display is found by the window's top-left corner; with no display found the rectangle
  // keeps its position.
  if (const auto display = FindDisplayAt(rect.x, rect.y))
    rect.SetPosition(PositionInsideArea(rect, display->GetClientArea()));
  parent->SetSize(rect);
}

TMainPanel::~TMainPanel() {
  // The tabs go first: the texture tab ends a running generation (whose thread writes the
  // texture and uses the worker pool) and the 3D tab releases its preview and engines, which
  // use the context, before anything they use is freed.
  if (notebook) notebook->DeleteAllPages();
  // The pages are destroyed, so the pointers are cleared before anything below can read them.
  textureTab = nullptr;
  materialTab = nullptr;
  DeleteConfigObjects();
  // A borrowed plug-in pair is left to its owner.
  if (texture == &ownTexture) TImageMaskPair::Free(ownTexture);
  // The library is closed last, after everything that could use it is gone.
  if (freeImageStarted) FreeImage_DeInitialise();
}

// False once the tabs are gone.
bool TMainPanel::IsGenerating() const { return textureTab && textureTab->IsGenerating(); }

void TMainPanel::UpdateTitle(uint32_t width, uint32_t height) {
  for (wxWindow* window = GetParent(); window; window = window->GetParent()) {
    if (window->GetName() == kTopLevelWindowName) {
      // A 1024 x 768 texture gives the label "Quiltora (1024x768)".
      window->SetLabel(wxString::Format("Quiltora (%ux%u)", width, height));
      return;
    }
  }
}

void TMainPanel::HandTextureTo3DTab() {
  // The 3D tab shows its placeholder first, then takes the texture tab's current texture as its
  // source.
  materialTab->ShowPlaceholder();
  materialTab->SetSourceBitmap(textureTab->GetTexture());
}

void TMainPanel::Refresh3DTabTexture() {
  // Page 1 is the 3D tab; while the texture tab is selected, the hand-over waits for the next page
  // change.
  if (notebook->GetSelection() == 1) HandTextureTo3DTab();
}

void TMainPanel::UpdateModified() {
  // The document's modified state; nothing shows it on this platform.
  [[maybe_unused]] const bool modified = (textureTab && textureTab->IsModified()) ||
                                         (materialTab && materialTab->IsModified());
}

void TMainPanel::SelectTab(int page) {
  if (notebook->GetSelection() != page) notebook->SetSelection(page);
}

void TMainPanel::Notify(intptr_t senderId, intptr_t code, intptr_t) {
  // Notifications from any other sender are ignored.
  if (senderId != kTextureTabId && senderId != kMaterialTabId) return;
  const bool fromTexture = senderId == kTextureTabId;
  switch (code) {
    // Copying and saving the texture are refused while a generation writes it.
    case kNotifyCopyTexture:
      if (fromTexture && !IsGenerating()) CopyTexture();
      break;
    case kNotifySaveTextureAs:
      if (fromTexture && !IsGenerating()) SaveTexture(true);
      break;
    case kNotifyPreferences:
      ShowOptions();
      break;
    case kNotifyAbout:
      ShowAboutDialog(this, hostMode);
      break;
    case kNotifyLoadDroppedTexture:
      // The dropped name comes from whichever tab took the drop; LoadTexture still refuses during
      // a generation and asks to save first.
      LoadTexture(fromTexture ? textureTab->GetDroppedFileName() : materialTab->GetDroppedFileName());
      break;
    case kNotifyCopyMap:
      // -1 copies the map the 3D tab currently shows.
      if (!fromTexture) CopyMap(-1);
      break;
    case kNotifySaveMap:
      // 0 saves the map the 3D tab shows and 15 all four, both through the file dialog.
      if (!fromTexture) SaveMaps(0, true);
      break;
    case kNotifySaveAllMaps:
      if (!fromTexture) SaveMaps(15, true);
      break;
    case kNotifyPaste:
      if (!fromTexture) {
        // Pasting in the 3D tab switches to the texture tab first and adds the clipboard image
        // there as a seed.
        notebook->SetSelection(0);
        textureTab->AddSeedFromClipboard();
      }
      break;
    case kNotifyGoToTextureTab:
      if (!fromTexture) notebook->SetSelection(0);
      break;
    case kNotifyModifiedChanged:
      UpdateModified();
      break;
    default:
      break;
  }
}

void TMainPanel::OnPageChanging(wxBookCtrlEvent& event) {
  // Page changes of any other notebook pass through untouched.
  if (event.GetEventObject() != notebook) {
    event.Skip();
    return;
  }
  if (event.GetOldSelection() == 0) {
    textureTab->FocusCanvas(false);
    // The changed flag is read only when no generation runs; it is then cleared and the texture
    // handed over, so leaving an unchanged tab does not reload the 3D preview.
    if (!textureTab->IsGenerating() && textureTab->TakeTextureChanged()) {
      textureTab->SetTextureChanged(false);
      HandTextureTo3DTab();
    }
  } else if (event.GetOldSelection() == 1) {
    // Leaving the 3D tab deactivates its preview.
    materialTab->SetActive(false);
  }
}

void TMainPanel::OnPageChanged(wxBookCtrlEvent& event) {
  event.Skip();
  if (event.GetEventObject() != notebook) return;
  if (event.GetSelection() == 0) {
    // Each tab entered takes its tiling from the other, so a tiling change made on one carries
    // over.
    textureTab->SetTiling(materialTab->GetTiling());
    textureTab->FocusCanvas(true);
  } else if (event.GetSelection() == 1) {
    materialTab->SetTiling(textureTab->GetTiling());
    materialTab->SetActive(true);
  }
}

void TMainPanel::ShowOptions() {
  // The preview pauses while the dialog edits the settings it uses, and resumes after either
  // answer.
  materialTab->PausePreview();
  const int previousLimit = maxVisualizationAreaMP;
  TOptionsDialog dialog(this, hostMode, &context, &jpegQuality, &normalAxisDown, &normalAxisRight, mapSuffixes,
                        &antiAlias3DPreview, textureTab->GetPatternGridAutoShowAddress(),
                        textureTab->GetStraightenAutoShowAddress(), &maxVisualizationAreaMP,
                        &normalMapPreviewFloatingPoint);
  // Only an accepted change of preview size resizes the 3D preview.
  if (dialog.ShowModal() == wxID_OK && maxVisualizationAreaMP != previousLimit)
    materialTab->SetMaxPreviewPixels(PreviewPixels(maxVisualizationAreaMP));
  // The floating-point flag is passed back after every close, accepted or not.
  if (hostMode == 1) materialTab->SetNormalMapPreviewFloatingPoint(normalMapPreviewFloatingPoint);
  materialTab->ResumePreview();
}

bool TMainPanel::SaveSettings(bool) {
  // A texture the generation thread still writes is neither asked about nor saved.
  if (IsGenerating()) textureTab->GenerateOrAbort(false);
  materialTab->PausePreview();
  // Any refusal (a cancelled question, a failed save, a tab refusing) resumes the preview and
  // keeps the window open; a tab that stored its settings before a later one refused stays stored.
  if (!AskToSave() || !textureTab->SaveSettings() || !materialTab->SaveSettings()) {
    materialTab->ResumePreview();
    return false;
  }
  if (wxFileConfig* config = GetConfig(kUserConfigId)) {
    // Flags are written as 0 or 1, the range ReadFlag accepts.
    config->Write("ActiveTab", long(notebook->GetSelection()));
    config->Write("JPEGQuality", long(jpegQuality));
    config->Write("NormalAxisDown", long(normalAxisDown));
    config->Write("NormalAxisRight", long(normalAxisRight));
    config->Write("AntiAlias3DPreview", long(antiAlias3DPreview));
    if (hostMode == 1)
      config->Write("NormalMapPreviewFloatingPoint", long(normalMapPreviewFloatingPoint));
    else
      config->Write("MaxVisualizationAreaMP", long(maxVisualizationAreaMP));
    config->Write("MapSuffixDiffuse", mapSuffixes[0]);
    config->Write("MapSuffixNormal", mapSuffixes[1]);
    config->Write("MapSuffixDisplacement", mapSuffixes[2]);
    config->Write("MapSuffixSpecular", mapSuffixes[3]);
  }
  // The geometry stored is the parent's, the window the user moves and sizes.
  if (wxWindow* parent = GetParent()) SaveWindowGeometry(parent->GetPosition(), parent->GetSize(), hostMode);
  return true;
}

void TMainPanel::OnOkCancel(wxCommandEvent& event) {
  // Only a completed close sequence lets the OK or Cancel event go on to close the window;
  // otherwise it stops here.
  if (SaveSettings(event.GetId() == wxID_OK)) event.Skip();
}
