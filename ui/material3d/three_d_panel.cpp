// TThreeDPanel: construction, layout, preview controls, splitter, settings and map pages.
#include "ui/material3d/three_d_panel.h"

#include <algorithm>

#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "synthesis/processing_context.h"
#include "ui/frame/clickable_static_text.h"
#include "ui/frame/host_mode.h"
#include "ui/frame/modal_functions.h"
#include "ui/frame/press_button.h"
#include "ui/frame/settings_store.h"
#include "ui/frame/slider_float.h"
#include "ui/frame/splitter_panes.h"
#include "ui/frame/system_metrics.h"
#include "ui/frame/theme_change.h"
#include "ui/frame/window_geometry.h"
#include "ui/material3d/image_pan_zoom_window.h"
#include "ui/material3d/material_controls.h"
#include "ui/material3d/ogre_window.h"

namespace {

// When the Diffuse box is off, this value is passed as the preview's first render parameter. When
// the box is on, 0 is passed instead.
constexpr unsigned kGreyWithoutDiffuse = 192;

// The nine slider scroll events, each bound on its own.
#define QUILTORA_EVT_SLIDER_SCROLL(id, handler)                                                  \
  EVT_COMMAND_SCROLL_TOP(id, handler)                                                            \
  EVT_COMMAND_SCROLL_BOTTOM(id, handler)                                                         \
  EVT_COMMAND_SCROLL_LINEUP(id, handler)                                                         \
  EVT_COMMAND_SCROLL_LINEDOWN(id, handler)                                                       \
  EVT_COMMAND_SCROLL_PAGEUP(id, handler)                                                         \
  EVT_COMMAND_SCROLL_PAGEDOWN(id, handler)                                                       \
  EVT_COMMAND_SCROLL_THUMBTRACK(id, handler)                                                     \
  EVT_COMMAND_SCROLL_THUMBRELEASE(id, handler)                                                   \
  EVT_COMMAND_SCROLL_CHANGED(id, handler)

// Reads a key from the user config through ReadSettingInRange, with a fallback and the allowed
// bounds. Each caller passes the key's own range, for example 0 to 1 for the render boxes.
long ReadSetting(const wxString& key, long fallback, long minimum, long maximum) {
  return ReadSettingInRange(GetConfig(kUserConfigId), key, fallback, minimum, maximum);
}

// When there is no user config, the write is skipped without any notice.
void WriteSetting(const wxString& key, long value) {
  if (wxFileConfig* config = GetConfig(kUserConfigId)) config->Write(key, value);
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(TThreeDPanel, wxSplitterWindow)
  EVT_SIZE(TThreeDPanel::OnSize)
  EVT_IDLE(TThreeDPanel::OnIdle)
  EVT_BUTTON(5100, TThreeDPanel::OnDoneOrCancel)
  EVT_BUTTON(5101, TThreeDPanel::OnDoneOrCancel)
  QUILTORA_EVT_SLIDER_SCROLL(650, TThreeDPanel::OnLightSlider)
  QUILTORA_EVT_SLIDER_SCROLL(726, TThreeDPanel::OnMaterialSlider)
  QUILTORA_EVT_SLIDER_SCROLL(806, TThreeDPanel::OnMaterialSlider)
  QUILTORA_EVT_SLIDER_SCROLL(921, TThreeDPanel::OnMaterialSlider)
  QUILTORA_EVT_SLIDER_SCROLL(931, TThreeDPanel::OnMaterialSlider)
  QUILTORA_EVT_SLIDER_SCROLL(941, TThreeDPanel::OnMaterialSlider)
  QUILTORA_EVT_SLIDER_SCROLL(951, TThreeDPanel::OnMaterialSlider)
  QUILTORA_EVT_SLIDER_SCROLL(1021, TThreeDPanel::OnMaterialSlider)
  QUILTORA_EVT_SLIDER_SCROLL(710, TThreeDPanel::OnMaterialSlider)
  QUILTORA_EVT_SLIDER_SCROLL(713, TThreeDPanel::OnMaterialSlider)
  QUILTORA_EVT_SLIDER_SCROLL(716, TThreeDPanel::OnMaterialSlider)
  QUILTORA_EVT_SLIDER_SCROLL(719, TThreeDPanel::OnMaterialSlider)
  EVT_CHECKBOX(660, TThreeDPanel::ApplyRenderOptions)
  EVT_CHECKBOX(661, TThreeDPanel::ApplyRenderOptions)
  EVT_CHECKBOX(663, TThreeDPanel::ApplyRenderOptions)
  EVT_CHECKBOX(704, TThreeDPanel::OnSurfaceCheck)
  EVT_CHECKBOX(705, TThreeDPanel::OnSurfaceCheck)
  EVT_CHOICE(500, TThreeDPanel::OnTilingChoice)
  EVT_SPINCTRL(502, TThreeDPanel::OnUVScaleSpin)
  EVT_CHOICE(504, TThreeDPanel::OnModelChoice)
  EVT_MENU_RANGE(2200, 2202, TThreeDPanel::OnMapCommand)
  EVT_MENU_RANGE(2251, 2256, TThreeDPanel::OnMenuCommand)
  EVT_TIMER(2300, TThreeDPanel::OnRegenerateTimer)
  EVT_SPLITTER_SASH_POS_CHANGING(9951, TThreeDPanel::OnSashPosChanging)
  EVT_NOTEBOOK_PAGE_CHANGING(700, TThreeDPanel::OnMapPageChanging)
  EVT_NOTEBOOK_PAGE_CHANGED(700, TThreeDPanel::OnMapPageChanged)
  EVT_HYPERLINK(721, TThreeDPanel::OnResetSettingsLink)
wxEND_EVENT_TABLE()
// clang-format on

TThreeDPanel::TThreeDPanel(TProcessingContext* context, TGenericObserver* listener, int hostMode, bool antiAlias,
                           uint64_t previewPixelLimit, wxWindowID id, wxWindow* parent, const wxSize& size)
    : wxSplitterWindow(parent, id, wxPoint(0, 0), size, wxSP_3D | wxSP_LIVE_UPDATE, "splitter"),
      context(context),
      hostMode(hostMode),
      engine(context, hostMode == kStandaloneHostMode ? TMaterialEngineVariant::kStandalone
                                                  : TMaterialEngineVariant::kPlugin),
      engineInUse(&engine),
      listener(listener),
      previewPixelLimit(previewPixelLimit),
      regenerateTimer(this, 2300) {
  // Neither pane can be dragged narrower than 20 pixels. ClampSashPosition adds the larger,
  // measured minimums on top of this.
  SetMinimumPaneSize(20);
  // A black 248 by 86 image. ResetForNewTexture makes it the pending source until a real texture
  // arrives.
  placeholderSource.Create(248, 86);
  placeholderSource.Fill(0, 0, 0);

  // Both panes must exist before the builders run, because every control is created as a child of
  // one of them.
  leftPane = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  rightPane = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  BuildLeftPane(antiAlias);
  BuildRightPane();

  // A gravity of 0.5 shares every change of the window's width equally between the two panes.
  SetSashGravity(0.5);
  SplitVertically(leftPane, rightPane);
  // The native sash width is kept for ClampSashPosition, which subtracts it when it keeps the
  // right pane at its minimum width.
  sashSize = wxRendererNative::Get().GetSplitterParams(this).widthSash;
  // The minimum widths are measured only after both panes are built and split, so that their
  // sizers report real sizes.
  const wxSize paneWidths = FitSplitterToPanes(*this, *leftPane, *rightPane, sashSize);
  leftMinimumWidth = paneWidths.x;
  rightMinimumWidth = paneWidths.y;

  // The first maps use the stored tiling; the model waits for the preview's set-up.
  ApplyTilingToEngine();
  // If the preview is still setting itself up, OnPreviewReady waits for its callback. Otherwise it
  // runs now with the preview's current readiness.
  if (preview->IsSetUpPending())
    preview->SetReadyCallback([this](bool ready) { OnPreviewReady(ready); });
  else
    OnPreviewReady(preview->IsReady());

  InstallAccelerators();
  // This runs last because it needs the preview, the map viewers and the sliders. The tab starts
  // out showing the placeholder.
  ResetForNewTexture();
}

TThreeDPanel::~TThreeDPanel() {
  // The regeneration is finished before the full-resolution engine is deleted and the timer
  // stopped.
  regeneration.Finish();
  // The main panel releases a full-size engine after every save; one left over goes here.
  DeleteFullResolutionEngine();
  regenerateTimer.Stop();
}

void TThreeDPanel::BuildLeftPane(bool antiAlias) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  previewLabel = new wxStaticText(leftPane, 5105, "3D Preview:");
  top->Add(previewLabel, 0, wxALIGN_CENTRE_VERTICAL);
  // Shown and turning while the maps are made; hidden it keeps its place.
  workIndicator = new wxActivityIndicator(leftPane, wxID_ANY);
  workIndicator->Hide();
  // Space is reserved even while the indicator is hidden, so showing it does not shift the
  // controls to its right.
  top->Add(workIndicator, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 6);
  // The 12 by 23 spacer also gives the row its minimum height of 23 pixels.
  top->Add(12, 23);
  // The light slider exists only outside standalone mode. Every other use of it checks for
  // nullptr.
  if (hostMode != kStandaloneHostMode) {
    lightLabel = new wxStaticText(leftPane, 651, "Light:");
    // GTK draws no slider 23 pixels high: the height is the toolkit's own.
    lightSlider = new wxSlider(leftPane, 650, 100, 5, 100, wxDefaultPosition, wxSize(90, -1),
                               wxSL_HORIZONTAL | wxSL_BOTH);
    top->Add(lightLabel, 0, wxALIGN_CENTRE_VERTICAL);
    top->Add(lightSlider, 0, wxALIGN_CENTRE_VERTICAL);
    top->Add(12, 23);
  }
  // The settings are stored as 0 or 1 and read back with the range 0 to 1. Relief and specular
  // default to on, diffuse to off.
  renderRelief = ReadSetting("RenderRelief", 1, 0, 1) != 0;
  renderSpecular = ReadSetting("RenderSpecular", 1, 0, 1) != 0;
  renderDiffuse = ReadSetting("RenderDiffuse", 0, 0, 1) != 0;
  reliefCheck = new wxCheckBox(leftPane, 661, "Normals+Displacement");
  specularCheck = new wxCheckBox(leftPane, 663, "Specular");
  diffuseCheck = new wxCheckBox(leftPane, 660, "Diffuse");
  reliefCheck->SetValue(renderRelief);
  specularCheck->SetValue(renderSpecular);
  diffuseCheck->SetValue(renderDiffuse);
  top->Add(reliefCheck, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 9);
  top->Add(specularCheck, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 9);
  top->Add(diffuseCheck, 0, wxALIGN_CENTRE_VERTICAL);

  // The preview is created after the settings are read, so its first render parameters match the
  // boxes. Relief is passed twice because one box drives both normals and displacement.
  preview = new TOgreWindow(100, context, this, leftPane, renderDiffuse ? 0 : kGreyWithoutDiffuse, renderRelief,
                            renderRelief, renderSpecular, antiAlias);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  const wxString tilings[] = {"None", "Horizontal", "Vertical", "Both"};
  tilingChoice = new wxChoice(leftPane, 500, wxDefaultPosition, wxDefaultSize, 4, tilings);
  // The default selection 3 is "Both". A stored value outside 0 to 3 is kept within that range.
  tilingChoice->SetSelection(static_cast<int>(ReadSetting("Tiling3D", 3, 0, 3)));
  // Two and a quarter scroll-bar widths, unless GTK's spin control (its entry beside two
  // buttons) needs more to show its arrows.
  const int scrollBar = GetSystemMetric(wxSYS_VSCROLL_X, this);
  uvScaleSpin = new wxSpinCtrl(leftPane, 502, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 9, 1);
  uvScaleSpin->SetMinSize(wxSize(std::max(scrollBar * 2 + scrollBar / 4, uvScaleSpin->GetBestSize().x), -1));
  const wxString models[] = {"Sphere", "Cylinder", "Cube"};
  modelChoice = new wxChoice(leftPane, 504, wxDefaultPosition, wxDefaultSize, 3, models);
  // The selection index must match the order of kMeshes in LoadSelectedModel: sphere, cylinder,
  // cube.
  modelChoice->SetSelection(static_cast<int>(ReadSetting("3DModel", 0, 0, 2)));
  bottom->Add(new wxStaticText(leftPane, 501, "Tiling:"), 0, wxALIGN_CENTRE_VERTICAL);
  bottom->Add(tilingChoice, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 3);
  // The two stretch spacers share the spare width, keeping the three label-and-control groups
  // spread across the row.
  bottom->Add(12, 10, 1);
  bottom->Add(new wxStaticText(leftPane, 503, "UV Scale:"), 0, wxALIGN_CENTRE_VERTICAL);
  bottom->Add(uvScaleSpin, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 3);
  bottom->Add(12, 10, 1);
  bottom->Add(new wxStaticText(leftPane, 505, "Model:"), 0, wxALIGN_CENTRE_VERTICAL);
  bottom->Add(modelChoice, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 3);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(0, 11);
  column->Add(top, 0, wxEXPAND);
  column->Add(0, 1);
  // The preview is the only item with a proportion in this column, so it takes all the extra
  // height.
  column->Add(preview, 1, wxEXPAND);
  column->Add(0, 8);
  column->Add(bottom, 0, wxEXPAND);
  column->Add(0, 11);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The left pane has 12 pixels of margin on its outer side and 6 toward the sash. The right pane
  // mirrors this with 6 and 12.
  row->Add(12, 0);
  row->Add(column, 1, wxEXPAND);
  row->Add(6, 0);
  leftPane->SetSizer(row);
}

void TThreeDPanel::BuildRightPane() {
  // Fixed-width tabs do not exist on GTK.
  mapNotebook = new wxNotebook(rightPane, 700, wxDefaultPosition, wxDefaultSize, wxNB_TOP);
  // The theme colour is applied only when the toolkit gives a valid one.
  const wxColour pageColour = mapNotebook->GetThemeBackgroundColour();
  if (pageColour.IsOk()) mapNotebook->SetBackgroundColour(pageColour);
  // The page order (Normals, Displacement, Specular, Diffuse) has to agree with GetCurrentMapFlag,
  // with SelectMapPage callers and with BuildSaveMenu's page numbers.
  BuildMapPage(0, 701, "Normals", 702);
  BuildMapPage(1, 801, "Displacement", 802);
  BuildMapPage(2, 901, "Specular", 902);
  BuildMapPage(3, 1001, "Diffuse", 1002);
  // The notebook's width starts at 395 pixels and grows to the widest minimum among the sizers of
  // pages 0 to 2.
  int minimumWidth = 395;
  for (int page = 0; page < 3; ++page)
    minimumWidth = std::max(minimumWidth, mapPages[page].panel->GetSizer()->GetMinSize().x);
  mapNotebook->SetMinSize(wxSize(minimumWidth, -1));

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(0, 7);
  column->Add(mapNotebook, 1, wxEXPAND);
  column->Add(0, 9);
  column->Add(BuildSurfaceBox(), 0, wxEXPAND);
  // This runs after BuildSurfaceBox, when the slider rows of both the map pages and the box have
  // been created.
  UpdateSliderLabels();
  column->Add(0, 7);
  column->Add(BuildButtonRow(), 0, wxEXPAND);
  column->Add(0, 10);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(6, 0);
  row->Add(column, 1, wxEXPAND);
  row->Add(12, 0);
  rightPane->SetSizer(row);
}

void TThreeDPanel::BuildMapPage(int page, int panelId, const wxString& title, int viewerId) {
  // Consecutive entries bound each page's slider rows. Page 0 has row 0, page 1 has row 1, page 2
  // has rows 2 to 5 and page 3 has row 6. Rows from 7 onward belong to the surface box.
  static constexpr int kFirstRow[kMapPageCount + 1] = {0, 1, 2, 6, 7};
  wxPanel* panel = new wxPanel(mapNotebook, panelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  auto* viewer = new TImagePanZoomWindow(viewerId, panel);
  // In standalone mode, the viewer's mouse input is taken away so that the page stays fitted.
  if (hostMode == kStandaloneHostMode) SwallowViewerMouse(viewer);
  // The page is stored before its sliders, so that ResetForNewTexture and OnMapPageChanged can
  // find its viewer by page index.
  mapPages[page] = {panel, viewer};

  // The grid has four columns: name, a 7-pixel gap, the slider and its value. Only the slider
  // column (2) grows.
  auto* grid = new wxFlexGridSizer(4, 6, 0);
  grid->AddGrowableCol(2);
  for (int row = kFirstRow[page]; row < kFirstRow[page + 1]; ++row) AddSliderRow(panel, grid, row, false);
  FixValueLabelWidths(kFirstRow[page], kFirstRow[page + 1]);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(viewer, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
  column->Add(new wxStaticLine(panel, wxID_ANY), 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  column->Add(0, 6);
  column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
  column->Add(0, 6);
  panel->SetSizer(column);
  // Only page 0 is selected when added, so the notebook opens on Normals.
  mapNotebook->AddPage(panel, title, page == 0);
}

void TThreeDPanel::AddSliderRow(wxWindow* parent, wxFlexGridSizer* grid, int row, bool inBox) {
  // The same row index selects both the static row description and the panel's controls for that
  // row.
  const TMaterialSliderRow& spec = kMaterialSliderRows[row];
  TSliderControls& controls = sliders[row];
  controls.nameLabel = new TClickableStaticText(this, parent, spec.nameId, spec.name);
  controls.slider = new TSliderFloat(parent, spec.sliderId, spec.defaultValue, spec.minimum, spec.maximum,
                                     wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL | wxSL_BOTH);
  // Arrow keys move the slider by 1 and Page Up or Page Down by 10.
  controls.slider->SetLineSize(1);
  controls.slider->SetPageSize(10);
  // This placeholder text sets the label's initial size, which FixValueLabelWidths then measures.
  // "+100%" is used for signed kinds and is one character wider than "100%".
  const char* initialText = spec.labelKind == TSliderLabelKind::kPercent ? "100%" : "+100%";
  controls.valueLabel = new TClickableStaticText(this, parent, spec.valueLabelId, initialText, wxDefaultPosition,
                                                 wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  grid->Add(controls.nameLabel, 0, wxALIGN_CENTRE_VERTICAL);
  grid->Add(7, 0);
  // The surface box's grid has only three columns, so the slider and its value share one cell in a
  // horizontal box. The map pages use a separate fourth column for the value.
  if (inBox) {
    auto* box = new wxBoxSizer(wxHORIZONTAL);
    box->Add(controls.slider, 1, wxALIGN_CENTRE_VERTICAL);
    box->Add(controls.valueLabel, 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(box, 1, wxEXPAND);
  } else {
    grid->Add(controls.slider, 1, wxEXPAND);
    grid->Add(controls.valueLabel, 0, wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL);
  }
}

// A group's value labels keep one width, that of its first label after creation (at least
// 30 pixels), whatever text they show later.
void TThreeDPanel::FixValueLabelWidths(int firstRow, int lastRow) {
  // An empty range has no first label to measure, so nothing changes.
  if (firstRow >= lastRow) return;
  // For example, a first label measured at 26 pixels gives every label in the group a width of 30.
  const int width = std::max(30, sliders[firstRow].valueLabel->GetSize().x);
  for (int row = firstRow; row < lastRow; ++row) sliders[row].valueLabel->SetMinSize(wxSize(width, -1));
}

wxSizer* TThreeDPanel::BuildSurfaceBox() {
  auto* boxSizer = new wxStaticBoxSizer(wxVERTICAL, rightPane, "Common Surface Settings");
  wxStaticBox* box = boxSizer->GetStaticBox();
  auto* grid = new wxFlexGridSizer(3, 6, 0);
  grid->AddGrowableCol(2);

  // These controls are children of the static box itself, not of the pane, as the box sizer
  // expects.
  reliefLabel = new TClickableStaticText(this, box, 703, "Relief:");
  invertCheck = new wxCheckBox(box, 704, "Invert");
  equalizeCheck = new wxCheckBox(box, 705, "Equalize");
  auto* checks = new wxBoxSizer(wxHORIZONTAL);
  checks->Add(invertCheck, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 9);
  checks->Add(equalizeCheck, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 12);
  checks->AddStretchSpacer();
  // The reset link is created only outside standalone mode, and resetLink is used only there.
  if (hostMode != kStandaloneHostMode) {
    resetLink = new wxGenericHyperlinkCtrl(box, 721, "Reset Settings", "reset://settings", wxDefaultPosition,
                                           wxDefaultSize, wxHL_ALIGN_CENTRE | wxBORDER_NONE);
    // In the theme's text colour on the group's own background: readable in any theme, also
    // after the desktop has switched it.
    FollowThemeChanges(*resetLink, [this] {
      resetLink->SetNormalColour(rightPane->GetForegroundColour());
      resetLink->SetVisitedColour(rightPane->GetForegroundColour());
    });
    // The hover colour is fixed grey and is not updated when the theme changes.
    resetLink->SetHoverColour(wxColour(128, 128, 128));
    checks->Add(resetLink, 0, wxALIGN_CENTRE_VERTICAL);
  }
  grid->Add(reliefLabel, 0, wxALIGN_CENTRE_VERTICAL);
  // The 24-pixel-high spacer sets the height of the Relief row, which holds check boxes rather
  // than a slider.
  grid->Add(7, 24);
  grid->Add(checks, 1, wxEXPAND | wxLEFT, 8);
  // The box holds every slider row from 7 to the end of kMaterialSliderRows.
  for (int row = 7; row < kMaterialSliderCount; ++row) AddSliderRow(box, grid, row, true);
  FixValueLabelWidths(7, kMaterialSliderCount);

  boxSizer->Add(0, 22);
  boxSizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  boxSizer->Add(0, 12);
  return boxSizer;
}

wxSizer* TThreeDPanel::BuildButtonRow() {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // In standalone mode, a narrow "?" sits on the left and a stretch spacer pushes Save to the
  // right. Otherwise "Menu" and "Save" come first, then a spacer with proportion 10, then Done
  // (5100) and Cancel (5101).
  if (hostMode == kStandaloneHostMode) {
    // Both modes give this button the id 2250. What it opens depends on the mode: the main menu in
    // plugin mode, the quick help in standalone.
    menuButton = new TPressButton(this, rightPane, 2250, "?", wxDefaultPosition, wxSize(28, -1), wxBU_EXACTFIT);
    row->Add(menuButton, 0, wxRIGHT, 6);
    row->Add(24, 0, 1);
  } else {
    menuButton = new TPressButton(this, rightPane, 2250, "Menu");
    row->Add(menuButton, 0, wxRIGHT, 6);
  }
  saveButton = new TPressButton(this, rightPane, 2100, "Save");
  // The narrow "?" button keeps the row's button height.
  if (hostMode == kStandaloneHostMode) menuButton->SetMinSize(wxSize(28, saveButton->GetBestSize().y));
  row->Add(saveButton, 0);
  if (hostMode != kStandaloneHostMode) {
    row->Add(24, 0, 10);
    row->Add(new wxButton(rightPane, 5100, "Done"), 0, wxRIGHT, 6);
    row->Add(new wxButton(rightPane, 5101, "Cancel"), 0);
  }
  return row;
}

void TThreeDPanel::InstallAccelerators() {
  // Each target id falls in a bound range. 2200 to 2202 go to OnMapCommand, and 2252, 2253 and
  // 2255 go to OnMenuCommand.
  wxAcceleratorEntry entries[] = {
      {wxACCEL_CTRL, 'C', 2200},
      {wxACCEL_CTRL, 'S', 2201},
      {wxACCEL_CTRL | wxACCEL_SHIFT, 'S', 2202},
      {wxACCEL_CTRL, 'V', 2255},
      {wxACCEL_SHIFT, WXK_F1, 2252},
      {wxACCEL_NORMAL, WXK_F1, 2253},
  };
  // The table is kept as a member and then installed on the tab, so it answers only while the
  // focus is inside the tab.
  acceleratorTable = wxAcceleratorTable(static_cast<int>(std::size(entries)), entries);
  SetAcceleratorTable(acceleratorTable);
}

void TThreeDPanel::SetPreviewControlsEnabled(bool enabled) {
  // lightSlider exists only outside standalone mode, so it is checked separately. The other six
  // controls are always created.
  if (lightSlider != nullptr) lightSlider->Enable(enabled);
  for (wxWindow* control : std::initializer_list<wxWindow*>{diffuseCheck, reliefCheck, specularCheck, tilingChoice,
                                                             uvScaleSpin, modelChoice})
    control->Enable(enabled);
}

// The preview's deferred set-up has ended: load the model and send again what it could not
// take while it was pending, or disable its controls. The map pages stay enabled either way.
void TThreeDPanel::OnPreviewReady(bool ready) {
  if (!ready) {
    SetPreviewControlsEnabled(false);
    return;
  }
  // The model is loaded only now, because the preview could not take it before its set-up ended.
  LoadSelectedModel();
  preview->SetRenderParams(renderDiffuse ? 0 : kGreyWithoutDiffuse, renderRelief, renderRelief, renderSpecular,
                           false);
  const float uvScale = static_cast<float>(uvScaleSpin->GetValue());
  preview->SetUVScale(uvScale, uvScale, false);
  if (lightSlider != nullptr) preview->SetLightLevel(lightSlider->GetValue() * 0.01f);
  // There are three cases. With the placeholder shown, the placeholder is set again. With a
  // regeneration running, the upload is deferred through uploadAllMaps. Otherwise the engine's
  // four maps go to the preview.
  if (previewShowsPlaceholder) {
    preview->ShowPlaceholderMaterial();
  } else if (regeneration.IsRunning()) {
    uploadAllMaps = true;  // the engine's maps are the update's until it ends
  } else {
    preview->SetMaps(&engine.GetDiffuseMap(), &engine.GetNormalMap(), &engine.GetDisplacementMap(),
                     &engine.GetSpecularMap());
  }
  preview->Refresh();
}

// This is kept apart from the constructor, because the fallback needs the tab's final client
// width. For example, a width of 1000 gives 600. A stored value is bounded to 0 to
// kMaxWindowCoordinate, and OnSize clamps it again.
void TThreeDPanel::InitSashAndDropTarget() {
  const int fallback = GetClientSize().x * 60 / 100;
  SetSashPosition(static_cast<int>(ReadSetting("LastMaterialSashPos", fallback, 0, kMaxWindowCoordinate)), true);
  dropTarget = new TThreeDDropTarget(this, hostMode);
  SetDropTarget(dropTarget);
}

void TThreeDPanel::SetPanesBackground(const wxColour& colour) {
  if (!colour.IsOk()) return;
  leftPane->SetBackgroundColour(colour);
  rightPane->SetBackgroundColour(colour);
}

void TThreeDPanel::SetActive(bool shown) {
  // The preview is told first, and the tab then records its own state. Only when the tab is shown
  // does the preview take the focus.
  preview->SetActive(shown);
  active = shown;
  if (shown) preview->SetFocus();
}

void TThreeDPanel::PausePreview() { preview->EnableAnimation(false); }

// IsAnimating stays true through PausePreview and turns false only when the user stops the model.
// So the timer restarts only when the model was turning.
void TThreeDPanel::ResumePreview() {
  if (preview->IsAnimating()) preview->EnableAnimation(true);
}

void TThreeDPanel::ShowPlaceholder() {
  preview->ShowPlaceholderMaterial();
  previewShowsPlaceholder = true;
  // Refresh followed by Update paints the placeholder at once, instead of at the next idle paint.
  preview->Refresh();
  preview->Update();
}

void TThreeDPanel::ResetForNewTexture() {
  // Any regeneration is waited for before the engine is cleared, so no update still works on the
  // maps that are being dropped.
  WaitForRegeneration(false);
  engine.Clear();
  preview->ClearTextures();
  // Every viewer goes back to fit mode, so a new texture is not shown at the previous zoom.
  for (TMapPage& page : mapPages) page.viewer->SetFitMode();
  pendingSource = &placeholderSource;
  ApplyPreviewSizeLimit();
  ShowPlaceholder();
  ResetSettings(15, false);
}

int TThreeDPanel::GetCurrentMapFlag() const {
  // This maps the selected page to a flag: 0 → 2, 1 → 4, 2 → 8, 3 → 1. No selection (-1) also
  // gives 2.
  switch (mapNotebook->GetSelection()) {
    case 1: return 4;
    case 2: return 8;
    case 3: return 1;
    default: return 2;
  }
}

void TThreeDPanel::SetModified(bool value) {
  // Only a real change is recorded and reported. Setting the same value again sends nothing, and
  // with no listener nothing is sent at all.
  if (value == modified) return;
  modified = value;
  if (listener != nullptr) listener->Notify(GetId(), kNotifyModifiedChanged, 0);
}

bool TThreeDPanel::SaveSettings() {
  // The sash position and the five preview choices are written under the same keys the constructor
  // reads. The function always returns true.
  WriteSetting("LastMaterialSashPos", GetSashPosition());
  WriteSetting("RenderDiffuse", renderDiffuse ? 1 : 0);
  WriteSetting("RenderRelief", renderRelief ? 1 : 0);
  WriteSetting("RenderSpecular", renderSpecular ? 1 : 0);
  WriteSetting("Tiling3D", tilingChoice->GetSelection());
  WriteSetting("3DModel", modelChoice->GetSelection());
  return true;
}

void TThreeDPanel::LoadSelectedModel() {
  static const wchar_t* const kMeshes[] = {L"sphere.mesh", L"cylinder.mesh", L"cube.mesh"};
  const int selection = modelChoice->GetSelection();
  // The path is built from the base folder, "assets" and the mesh name. For example, selection 1
  // gives "…assets/cylinder.mesh". A failed load shows an error box and leaves the tab running.
  if (selection < 0 || selection > 2) return;
  const wxString path = wxString(context->baseFolder) + "assets" + wxFILE_SEP_PATH + kMeshes[selection];
  if (!preview->LoadModel(path)) {
    ShowMessageBox("Could not load 3D model " + path +
                       ".\nThis usually means an incorrect installation - please re-install Quiltora.",
                   "Error Loading 3D Model", wxOK | wxICON_ERROR, nullptr);
  }
}

void TThreeDPanel::SelectMapPage(int page) {
  // Out-of-range pages and the page already shown are ignored. SetSelection raises the notebook's
  // change events, so OnMapPageChanged carries the view over to the new page.
  if (page >= 0 && page < kMapPageCount && mapNotebook->GetSelection() != page) mapNotebook->SetSelection(page);
}

TThreeDPanel::TRenderChecks TThreeDPanel::GetRenderChecks() const {
  return {reliefCheck->GetValue(), specularCheck->GetValue(), diffuseCheck->GetValue()};
}

wxCheckBox* TThreeDPanel::GetRenderCheckBox(int which) const {
  // 0 is relief, 1 is specular and 2 is diffuse, the same order as TRenderChecks. Any other value
  // gives nullptr.
  switch (which) {
    case 0: return reliefCheck;
    case 1: return specularCheck;
    case 2: return diffuseCheck;
    default: return nullptr;
  }
}

void TThreeDPanel::ApplyRenderOptions(wxCommandEvent&) {
  // All three boxes are read whichever one was clicked, so the stored flags and the preview always
  // match the boxes.
  renderDiffuse = diffuseCheck->GetValue();
  renderRelief = reliefCheck->GetValue();
  renderSpecular = specularCheck->GetValue();
  preview->SetRenderParams(renderDiffuse ? 0 : kGreyWithoutDiffuse, renderRelief, renderRelief, renderSpecular, true);
}

// The slider's 5 to 100 becomes a light level of 0.05 to 1.0. Only outside standalone mode does
// this slider exist to send events.
void TThreeDPanel::OnLightSlider(wxScrollEvent&) { preview->SetLightLevel(lightSlider->GetValue() * 0.01f); }

void TThreeDPanel::OnUVScaleSpin(wxSpinEvent& event) {
  // The spin value, 1 to 9, is applied to both texture axes.
  const float n = static_cast<float>(event.GetPosition());
  preview->SetUVScale(n, n, true);
}

void TThreeDPanel::OnModelChoice(wxCommandEvent&) { LoadSelectedModel(); }

// The dialog around the tab ends with the button's code.
void TThreeDPanel::OnDoneOrCancel(wxCommandEvent& event) { event.Skip(); }

// For example, with width 1000, left minimum 300, right minimum 400 and sash 5: position 200
// becomes 300, and position 700 becomes 1000 - 5 - 400 = 595. The left minimum is checked first,
// so it wins when both minimums cannot be met.
int TThreeDPanel::ClampSashPosition(int position) const {
  const int width = GetSize().x;
  if (position < leftMinimumWidth) return leftMinimumWidth;
  if (width - rightMinimumWidth < position + sashSize) return width - sashSize - rightMinimumWidth;
  return position;
}

void TThreeDPanel::OnSize(wxSizeEvent& event) {
  // The base splitter lays out the panes first. Only then is the sash pulled back inside the
  // limits the new width allows.
  wxSplitterWindow::OnSize(event);
  const int position = GetSashPosition();
  const int clamped = ClampSashPosition(position);
  if (clamped != position) SetSashPosition(clamped);
  rightPane->Refresh();
}

void TThreeDPanel::OnSashPosChanging(wxSplitterEvent& event) {
  // The dragged position is rewritten during the drag, so the sash never crosses either pane's
  // minimum width.
  event.SetSashPosition(ClampSashPosition(event.GetSashPosition()));
}

// Page changes are not vetoed and go no further.
void TThreeDPanel::OnMapPageChanging(wxBookCtrlEvent&) {}

// Outside standalone mode, the zoom and scroll of the page being left are copied to the new page,
// so both show the same area. Invalid or equal page indexes are ignored.
void TThreeDPanel::OnMapPageChanged(wxBookCtrlEvent& event) {
  const int from = event.GetOldSelection();
  const int to = event.GetSelection();
  if (hostMode == kStandaloneHostMode || from == to || from < 0 || to < 0 || from >= kMapPageCount ||
      to >= kMapPageCount)
    return;
  int zoom = 0, scrollX = 0, scrollY = 0;
  mapPages[from].viewer->GetViewState(zoom, scrollX, scrollY);
  mapPages[to].viewer->SetViewState(zoom, scrollX, scrollY);
}

// Standalone map pages stay fitted: the panel takes the viewer's mouse input before it does.
void TThreeDPanel::SwallowViewerMouse(TImagePanZoomWindow* viewer) {
  // These cover every button, motion, wheel and enter event a viewer reacts to.
  const wxEventTypeTag<wxMouseEvent> kinds[] = {wxEVT_LEFT_DOWN,   wxEVT_LEFT_UP,    wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN,
                               wxEVT_MIDDLE_UP,   wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,    wxEVT_MOTION,
                               wxEVT_MOUSEWHEEL,  wxEVT_ENTER_WINDOW};
  // Bound handlers run before the viewer's event table, and these empty ones never call Skip, so
  // the event ends here.
  for (const auto& kind : kinds) viewer->Bind(kind, [](wxMouseEvent&) {});
  // The viewer's cursor is reset to the default, since panning is not possible.
  viewer->SetCursor(wxNullCursor);
}
