/*
 * Builds and runs the texture tab as a splitter. The left pane holds the zoom row, the texture
 * canvas, and the tiling, Generate and undo controls. The right pane holds the seed list, the seed
 * editor and the seed options. Child controls report to the panel through Notify with their ids,
 * while buttons, menus, accelerators and timers arrive through the event table. Settings are read
 * in the constructor and written back by SaveSettings. The panel owns the worker, the seeds, the
 * undo stack and the lock bitmaps, and its destructor releases them after ending any worker.
 */
#include "ui/texture/plug_panel.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "ui/frame/clickable_static_text.h"
#include "ui/frame/clipboard_watch.h"
#include "ui/frame/launch_help.h"
#include "ui/frame/main_menu.h"
#include "ui/frame/paint_now.h"
#include "ui/frame/press_button.h"
#include "ui/frame/press_button_repeater.h"
#include "ui/frame/quick_help_tables.h"
#include "ui/frame/settings_store.h"
#include "ui/frame/show_help_overlay.h"
#include "ui/frame/window_geometry.h"
#include "ui/frame/slider_float.h"
#include "ui/frame/splitter_panes.h"
#include "ui/frame/system_metrics.h"
#include "ui/frame/theme_change.h"
#include "ui/canvas/canvas_window.h"
#include "ui/canvas/canvas_zoom.h"
#include "ui/canvas/full_screen_dialog.h"
#include "ui/texture/generation_setup.h"
#include "ui/seeds/image_list_window.h"
#include "ui/seeds/image_show_sel_window.h"
#include "ui/texture/lock_bitmaps.h"
#include "ui/texture/plug_panel_drop_target.h"
#include "ui/texture/seed_option_values.h"
#include "ui/texture/seed_settings.h"

namespace {

constexpr int kZoomRepeatMs = 150;
constexpr int kZoomButtonPadding = 8;  // each side of the widest zoom label
// This is the smallest shared width of the option labels. BuildRightPane widens it when a label's
// text needs more.
constexpr int kLabelWidth = 98;
constexpr int kEditButtonWidth = 140;
constexpr int kSeedThumbnailHeight = 90;
// An index into the Tiling choice: 3 is Both, which maps to tiling flags 3.
constexpr int kDefaultTiling = 3;
const wchar_t* const kTopLevelWindowName = L"Quiltora Top Level Window";

// Every setting this panel reads or writes goes through this configuration. SaveSettings accepts
// it being null.
wxFileConfig* UserConfig() { return GetConfig(kUserConfigId); }

// A full-width line under an option group, then the group spacing.
void AddGroupSeparator(wxBoxSizer* column, wxWindow* pane, int spacing) {
  column->Add(new wxStaticLine(pane, wxID_ANY), 0, wxEXPAND);
  column->AddSpacer(spacing);
}

// The pattern state's text, a third of the way from the theme's window text to its background.
wxColour PatternStateColour() {
  const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  // Each channel is (window + 2 × text) / 3. A white window (255) with black text (0) gives 85 per
  // channel.
  return wxColour((window.Red() + 2 * text.Red()) / 3, (window.Green() + 2 * text.Green()) / 3,
                  (window.Blue() + 2 * text.Blue()) / 3);
}

}  // namespace

// kIdZoomIn and kIdZoomOut arrive here as menu events. Notify also handles the same ids, so both
// routes zoom. Done and Cancel are only skipped on to the parent.
wxBEGIN_EVENT_TABLE(TPlugPanel, wxSplitterWindow)
  EVT_SIZE(TPlugPanel::OnSize)
  EVT_IDLE(TPlugPanel::OnIdle)
  EVT_BUTTON(kIdDone, TPlugPanel::OnDoneOrCancel)
  EVT_BUTTON(kIdCancel, TPlugPanel::OnDoneOrCancel)
  EVT_SPLITTER_SASH_POS_CHANGING(wxID_ANY, TPlugPanel::OnSashPosChanging)
  EVT_MENU(kIdAddSeedFromFile, TPlugPanel::OnAddSeedFromFileMenu)
  EVT_MENU(kIdAddSeedFromClipboard, TPlugPanel::OnAddSeedFromClipboardMenu)
  EVT_MENU(kIdAddSeedFromCanvas, TPlugPanel::OnAddSeedFromCanvasMenu)
  EVT_MENU(kIdFindSeedsOnline, TPlugPanel::OnFindSeedsOnlineMenu)
  EVT_MENU(kIdZoomIn, TPlugPanel::OnZoomStep)
  EVT_MENU(kIdZoomOut, TPlugPanel::OnZoomStep)
  EVT_BUTTON(kIdDeleteSeed, TPlugPanel::OnDeleteSeedButton)
  EVT_BUTTON(kIdUndo, TPlugPanel::OnUndo)
  EVT_BUTTON(kIdRedo, TPlugPanel::OnRedo)
  EVT_BUTTON(kIdZoomMax, TPlugPanel::OnZoomMax)
  EVT_BUTTON(kIdZoomFit, TPlugPanel::OnZoomFit)
  EVT_BUTTON(kIdFullScreen, TPlugPanel::OnFullScreen)
  EVT_BUTTON(kIdGenerate, TPlugPanel::OnGenerateButton)
  EVT_CHOICE(kIdTiling, TPlugPanel::OnTilingChoice)
  EVT_CHECKBOX(kIdEqualizeLight, TPlugPanel::OnEqualizeCheck)
  EVT_CHECKBOX(kIdEqualizeColour, TPlugPanel::OnEqualizeCheck)
  EVT_BUTTON(kIdStraightenButton, TPlugPanel::OnStraightenButton)
  EVT_BUTTON(kIdPatternButton, TPlugPanel::OnPatternGridButton)
  EVT_COMMAND_SCROLL(kIdWidthSlider, TPlugPanel::OnScaleSlider)
  EVT_COMMAND_SCROLL(kIdHeightSlider, TPlugPanel::OnScaleSlider)
  EVT_BUTTON(kIdScaleLock, TPlugPanel::OnScaleLock)
  EVT_CHECKBOX(kIdSnapToPattern, TPlugPanel::OnSnapCheck)
  EVT_MENU_RANGE(kNotifyPreferences, kNotifyAbout, TPlugPanel::OnHelpCommand)
  EVT_MENU(kNotifyCopyTexture, TPlugPanel::OnHelpCommand)
  EVT_MENU(kNotifySaveTextureAs, TPlugPanel::OnHelpCommand)
  EVT_TIMER(kIdTimerPoll, TPlugPanel::OnPollTimer)
  EVT_TIMER(kIdTimerOptions, TPlugPanel::OnSeedOptionsTimer)
  EVT_TIMER(kIdTimerDrop, TPlugPanel::OnDropTimer)
wxEND_EVENT_TABLE()

TPlugPanel::TPlugPanel(TBitmap3U8* texture, TBitmap1U8** maskSlot, TProcessingContext* context,
                       TGenericObserver* listener, int hostMode, wxWindowID id, wxWindow* parent, const wxSize& size)
    : wxSplitterWindow(parent, id, wxDefaultPosition, size, wxSP_3DSASH | wxSP_3DBORDER | wxSP_LIVE_UPDATE,
                       "splitter"),
      context(context),
      engine(context),
      pollTimer(this, kIdTimerPoll),
      optionsTimer(this, kIdTimerOptions),
      dropTimer(this, kIdTimerDrop),
      texture(texture),
      maskSlot(maskSlot),
      hostMode(hostMode),
      listener(listener) {
  // Neither pane can be dragged below 20 pixels by the splitter itself. ClampSash keeps tighter
  // limits.
  SetMinimumPaneSize(20);
  // The two dialogs' auto-show choices: 3 for the pattern grid, 2 for straightening.
  patternGridAutoShow = static_cast<int>(ReadSettingInRange(UserConfig(), "LastPatternGridAutoShow", 0, 0, 2));
  straightenAutoShow = static_cast<int>(ReadSettingInRange(UserConfig(), "LastStraightenAutoShow", 0, 0, 1));
  // The tiling is read before the panes are built, because BuildLeftPane sets the canvas tiling
  // and the Tiling choice from it.
  textureTiling = static_cast<int>(ReadSettingInRange(UserConfig(), "Tiling", kDefaultTiling, 0, 3));

  MakeLockFaces();

  leftPane = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  rightPane = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  BuildLeftPane();
  BuildRightPane();

  leftPane->Layout();
  rightPane->Layout();
  // Gravity 0.5 shares any change in the splitter's width equally between the two panes.
  SetSashGravity(0.5);
  SplitVertically(leftPane, rightPane);
  // The sash size and the two minimum pane widths found here are the limits that ClampSash keeps
  // the sash within.
  sashSize = GetSashSize();
  const wxSize paneWidths = FitSplitterToPanes(*this, *leftPane, *rightPane, sashSize);
  leftMinWidth = paneWidths.x;
  rightMinWidth = paneWidths.y;

  // The faces (made before the button, which takes its size from them) and the pattern state's
  // text in the theme's colours, and in the new ones when the desktop switches its theme.
  FollowThemeChanges(*this, [this] {
    MakeLockFaces();
    ShowLockFace();
    patternState->SetForegroundColour(PatternStateColour());
  });

  // The panel starts with the gauge hidden and no seed options shown. The seed and undo buttons
  // are set for the current state, and one undo state is pushed for the starting texture.
  ShowProgress(false);
  ShowSeedOptions(nullptr);
  UpdateSeedListButtons();
  UpdateUndoButtons();
  PushUndo();
  BuildAccelerators();
  // The full table is used while idle. generatingAccelerators holds only a leading part of the
  // same entries.
  SetAcceleratorTable(fullAccelerators);
  WatchClipboard();
}

void TPlugPanel::BuildLeftPane() {
  wxPanel* pane = leftPane;
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->AddSpacer(10);

  topRow = new wxBoxSizer(wxHORIZONTAL);
  canvasLabel = new wxStaticText(pane, wxID_STATIC, "Texture Canvas:");
  topRow->Add(canvasLabel, 0, wxALIGN_CENTER_VERTICAL);
  topRow->AddSpacer(6);
  const wxSize labelSize = canvasLabel->GetBestSize();
  // The gauge is 6/5 of the label's width and as high as the label, so a 100-pixel label gives a
  // 120-pixel gauge. It stays hidden until ShowProgress shows it.
  progressGauge = new wxGauge(pane, wxID_ANY, 100, wxDefaultPosition,
                              wxSize(labelSize.x * 6 / 5, labelSize.y), wxGA_HORIZONTAL | wxGA_SMOOTH);
  topRow->Add(progressGauge, 0, wxALIGN_CENTER_VERTICAL);
  // The stretch spacer pushes the zoom controls to the row's right end.
  topRow->AddStretchSpacer();
  topRow->AddSpacer(12);
  topRow->Add(new wxStaticText(pane, wxID_STATIC, "Zoom:"), 0, wxALIGN_CENTER_VERTICAL);
  topRow->AddSpacer(6);
  // Sized to their labels, not to the toolkit's default button width, so that the tab fits a
  // 1024-pixel-wide screen.
  zoomInButton = new TPressButtonRepeater(this, kZoomRepeatMs, pane, kIdZoomIn, "+", wxDefaultPosition,
                                          wxDefaultSize, wxBU_EXACTFIT);
  zoomOutButton = new TPressButtonRepeater(this, kZoomRepeatMs, pane, kIdZoomOut, L"\u2015", wxDefaultPosition,
                                           wxDefaultSize, wxBU_EXACTFIT);
  zoomMaxButton = new wxButton(pane, kIdZoomMax, "Max", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  zoomFitButton = new wxButton(pane, kIdZoomFit, "Fit", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  fullScreenButton = new wxButton(pane, kIdFullScreen, "[  ]", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  wxButton* zoomButtons[] = {zoomInButton, zoomOutButton, zoomMaxButton, zoomFitButton, fullScreenButton};
  wxSize zoomSize;
  // All five buttons take the largest best width and height of any of them, plus 8 pixels on each
  // side. For example, best widths of 20 and 36 give 52 for every button.
  for (wxButton* button : zoomButtons) zoomSize.IncTo(button->GetBestSize());
  zoomSize.x += 2 * kZoomButtonPadding;
  for (wxButton* button : zoomButtons) {
    button->SetMinSize(zoomSize);
    button->SetSize(zoomSize);
  }
  topRow->Add(zoomInButton, 0, wxALIGN_CENTER_VERTICAL);
  topRow->Add(zoomOutButton, 0, wxALIGN_CENTER_VERTICAL);
  topRow->AddSpacer(3);
  topRow->Add(zoomMaxButton, 0, wxALIGN_CENTER_VERTICAL);
  topRow->Add(zoomFitButton, 0, wxALIGN_CENTER_VERTICAL);
  topRow->AddSpacer(6);
  topRow->Add(fullScreenButton, 0, wxALIGN_CENTER_VERTICAL);
  column->Add(topRow, 0, wxEXPAND);

  canvas = new TCanvasWindow(pane, kTextureCanvasId, this, hostMode);
  canvas->SetBitmap(texture, false);
  // Bit 1 of the tiling flags turns on horizontal tiling and bit 0 vertical tiling. Choice 3 gives
  // 3, so both are on.
  canvas->SetTiling((TilingFlagsForChoice(textureTiling) & 2) != 0, (TilingFlagsForChoice(textureTiling) & 1) != 0);
  column->Add(canvas, 1, wxEXPAND);
  column->AddSpacer(8);

  auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
  tilingLabel = new wxStaticText(pane, kIdTilingLabel, "Tiling:");
  bottomRow->Add(tilingLabel, 0, wxALIGN_CENTER_VERTICAL);
  const wxString tilings[] = {"None", "Horizontal", "Vertical", "Both"};
  tilingChoice = new wxChoice(pane, kIdTiling, wxDefaultPosition, wxDefaultSize, 4, tilings);
  tilingChoice->SetSelection(textureTiling);
  bottomRow->Add(tilingChoice, 0, wxALIGN_CENTER_VERTICAL);
  bottomRow->Add(12, 10);
  generateButton = new wxButton(pane, kIdGenerate, "Generate");
  // Generate takes the row's spare width, since it is the only control added with proportion 1.
  bottomRow->Add(generateButton, 1, wxALIGN_CENTER_VERTICAL);
  bottomRow->Add(12, 10);
  undoButton = new wxButton(pane, kIdUndo, "Undo");
  redoButton = new wxButton(pane, kIdRedo, "Redo");
  bottomRow->Add(undoButton, 0, wxALIGN_CENTER_VERTICAL);
  bottomRow->Add(redoButton, 0, wxALIGN_CENTER_VERTICAL);
  column->Add(bottomRow, 0, wxEXPAND);
  column->AddSpacer(10);

  auto* outer = new wxBoxSizer(wxHORIZONTAL);
  outer->AddSpacer(12);
  outer->Add(column, 1, wxEXPAND);
  outer->AddSpacer(6);
  pane->SetSizer(outer);
}

void TPlugPanel::BuildRightPane() {
  wxPanel* pane = rightPane;
  // The option labels share one width: 98 pixels, or more where this platform's font needs it.
  int labelWidth = kLabelWidth;
  for (const char* text : {"Equalize Seed:", "Straighten Seed:", "Seed Pattern:", "Seed Scale:"}) {
    // 4 pixels are added to each measured text, so a label measuring 100 pixels makes every label
    // 104 pixels wide.
    labelWidth = std::max(labelWidth, pane->GetTextExtent(text).x + 4);
  }
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->AddSpacer(10);

  auto* seedRow = new wxBoxSizer(wxHORIZONTAL);
  seedRow->Add(new wxStaticText(pane, wxID_STATIC, "Seed Image:"), 1, wxALIGN_CENTER_VERTICAL);
  addButton = new TPressButton(this, pane, kIdAddSeedButton, "Add");
  deleteButton = new wxButton(pane, kIdDeleteSeed, "Del");
  // Add and Del share the wider of their two best widths, so they line up as a pair.
  const int seedButtonWidth = std::max(addButton->GetBestSize().x, deleteButton->GetBestSize().x);
  addButton->SetMinSize(wxSize(seedButtonWidth, -1));
  deleteButton->SetMinSize(wxSize(seedButtonWidth, -1));
  seedRow->Add(addButton, 0, wxALIGN_CENTER_VERTICAL);
  seedRow->AddSpacer(3);
  seedRow->Add(deleteButton, 0, wxALIGN_CENTER_VERTICAL);
  column->Add(seedRow, 0, wxEXPAND);

  seedList = new TImageListWindow(pane, kSeedListId, this, kSeedThumbnailHeight);
  column->Add(seedList, 0, wxEXPAND);
  seedEditor = new TImageShowSelWindow(pane, kSeedViewId, this);
  // The editor takes the column's spare height, while the list keeps its own fixed height.
  column->Add(seedEditor, 5, wxEXPAND);
  AddGroupSeparator(column, pane, 9);

  auto* equalizeRow = new wxBoxSizer(wxHORIZONTAL);
  equalizeLabel = new TClickableStaticText(this, pane, kIdEqualizeLabel, "Equalize Seed:", wxDefaultPosition,
                                           wxSize(labelWidth, -1));
  equalizeRow->Add(equalizeLabel, 0, wxALIGN_CENTER_VERTICAL);
  equalizeRow->AddSpacer(7);
  lightBox = new wxCheckBox(pane, kIdEqualizeLight, "Light");
  colourBox = new wxCheckBox(pane, kIdEqualizeColour, "Color");
  equalizeRow->Add(lightBox, 0, wxALIGN_CENTER_VERTICAL);
  equalizeRow->AddSpacer(20);
  equalizeRow->Add(colourBox, 0, wxALIGN_CENTER_VERTICAL);
  column->Add(equalizeRow, 0, wxEXPAND);
  AddGroupSeparator(column, pane, 9);

  // Each edit row has a label of the shared width and a stretching "Click to Edit" button,
  // followed by a separator line.
  auto addEditRow = [&](wxStaticText*& label, int labelId, const wxString& text, wxButton*& button, int buttonId) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    label = new wxStaticText(pane, labelId, text, wxDefaultPosition, wxSize(labelWidth, -1));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(6);
    button = new wxButton(pane, buttonId, "Click to Edit", wxDefaultPosition, wxSize(kEditButtonWidth, -1));
    row->Add(button, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxEXPAND);
    AddGroupSeparator(column, pane, 9);
  };
  addEditRow(straightenLabel, kIdStraightenLabel, "Straighten Seed:", straightenButton, kIdStraightenButton);
  addEditRow(patternLabel, kIdPatternLabel, "Seed Pattern:", patternButton, kIdPatternButton);

  seedScaleLabel = new TClickableStaticText(this, pane, kIdSeedScaleLabel, "Seed Scale:", wxDefaultPosition,
                                            wxSize(labelWidth, -1));
  column->Add(seedScaleLabel, 0);
  column->AddSpacer(7);
  // Each row has four columns: indent, label, slider and value. Only the slider column grows.
  auto* grid = new wxFlexGridSizer(4);
  grid->AddGrowableCol(2);
  auto addScaleRow = [&](TClickableStaticText*& label, int labelId, const wxString& text, TSliderFloat*& slider,
                         int sliderId, TClickableStaticText*& value, int valueId) {
    grid->AddSpacer(12);
    label = new TClickableStaticText(this, pane, labelId, text);
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    slider = new TSliderFloat(pane, sliderId, kScaleSliderHundred, 0, kScaleSliderMax, wxDefaultPosition,
                              wxDefaultSize, wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_BOTH);
    slider->SetLineSize(1);
    slider->SetPageSize(10);
    grid->Add(slider, 1, wxEXPAND | wxLEFT | wxRIGHT, 3);
    // The value label is sized for "200%" and only then set to "100%". With wxST_NO_AUTORESIZE,
    // its width does not change as the value changes.
    value = new TClickableStaticText(this, pane, valueId, "200%", wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    value->SetMinSize(value->GetBestSize());
    value->SetLabel("100%");
    grid->Add(value, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
  };
  addScaleRow(widthLabel, kIdWidthLabel, "Width:", widthSlider, kIdWidthSlider, widthValue, kIdWidthValue);
  addScaleRow(heightLabel, kIdHeightLabel, "Height:", heightSlider, kIdHeightSlider, heightValue, kIdHeightValue);
  auto* scaleRow = new wxBoxSizer(wxHORIZONTAL);
  scaleRow->Add(grid, 1, wxEXPAND);
  scaleRow->AddSpacer(6);
  // If a face could not be decoded, the button gets no bitmap.
  lockButton = new wxBitmapButton(pane, kIdScaleLock, lockedBitmap != nullptr ? *lockedBitmap : wxNullBitmap);
  const int lockHeight = lockButton->GetBestSize().y;
  // The height is 1.5 times the best height, less 3: a best height of 24 gives 33.
  lockButton->SetMinSize(wxSize(-1, lockHeight + lockHeight / 2 - 3));
  scaleRow->Add(lockButton, 0, wxALIGN_CENTER_VERTICAL);
  column->Add(scaleRow, 0, wxEXPAND);

  auto* snapRow = new wxBoxSizer(wxHORIZONTAL);
  snapRow->AddSpacer(12);
  snapBox = new wxCheckBox(pane, kIdSnapToPattern, "Snap to Seed Pattern", wxDefaultPosition, wxDefaultSize,
                           wxALIGN_RIGHT);
  snapRow->Add(snapBox, 0, wxALIGN_CENTER_VERTICAL);
  snapRow->AddSpacer(6);
  patternState = new wxStaticText(pane, kIdPatternState, wxEmptyString);
  snapRow->Add(patternState, 1, wxALIGN_CENTER_VERTICAL);
  column->Add(snapRow, 0, wxEXPAND);
  AddGroupSeparator(column, pane, 9);

  symmetryLabel = new TClickableStaticText(this, pane, kIdSymmetryLabel, "Extra Seed Symmetry:");
  auto* symmetryRow = new wxBoxSizer(wxHORIZONTAL);
  symmetryRow->Add(symmetryLabel, 0, wxALIGN_CENTER_VERTICAL);
  symmetryRow->AddSpacer(12);
  symmetryHorizontal = new wxCheckBox(pane, kIdSymmetryHorizontal, "Horizontal");
  symmetryVertical = new wxCheckBox(pane, kIdSymmetryVertical, "Vertical");
  symmetry180 = new wxCheckBox(pane, kIdSymmetry180, L"180\u00b0");
  symmetryRow->Add(symmetryHorizontal, 0, wxALIGN_CENTER_VERTICAL);
  symmetryRow->Add(symmetryVertical, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 12);
  symmetryRow->Add(symmetry180, 0, wxALIGN_CENTER_VERTICAL);
  column->Add(symmetryRow, 0, wxEXPAND);
  AddGroupSeparator(column, pane, 8);

  auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
  // Host mode 1 gets a narrow "?" button and Save. Any other mode gets Menu, Done and Cancel.
  if (hostMode == 1) {
    // 28 pixels wide, or as wide as this platform needs to show the "?".
    menuButton = new TPressButton(this, pane, kCommandMainMenu, "?", wxDefaultPosition, wxDefaultSize,
                                  wxBU_EXACTFIT);
    buttonRow->Add(menuButton, 0);
    // The spacer is 24 pixels wide with proportion 10, so it takes the spare width and pushes the
    // following buttons to the right end.
    buttonRow->Add(24, 0, 10);
    saveButton = new TPressButton(this, pane, kCommandTextureSaveMenu, "Save");
    // The "?" button is given Save's height so the two match.
    menuButton->SetMinSize(wxSize(std::max(28, menuButton->GetBestSize().x), saveButton->GetBestSize().y));
    buttonRow->Add(saveButton, 0);
  } else {
    menuButton = new TPressButton(this, pane, kCommandMainMenu, "Menu");
    buttonRow->Add(menuButton, 0);
    buttonRow->Add(24, 0, 10);
    buttonRow->Add(new wxButton(pane, kIdDone, "Done"), 0);
    buttonRow->AddSpacer(6);
    buttonRow->Add(new wxButton(pane, kIdCancel, "Cancel"), 0);
  }
  column->Add(buttonRow, 0, wxEXPAND);
  column->AddSpacer(10);

  auto* outer = new wxBoxSizer(wxHORIZONTAL);
  outer->AddSpacer(6);
  outer->Add(column, 1, wxEXPAND);
  outer->AddSpacer(12);
  pane->SetSizer(outer);
}

void TPlugPanel::BuildAccelerators() {
  // generatingAccelerators takes only the first kGeneratingAcceleratorCount entries, so the keys
  // it holds depend on this order. Redo is bound to both Ctrl+Shift+Z and Ctrl+Y.
  wxAcceleratorEntry entries[kFullAcceleratorCount] = {
      {wxACCEL_CTRL, WXK_NUMPAD_ADD, kIdZoomIn},
      {wxACCEL_CTRL, WXK_NUMPAD_SUBTRACT, kIdZoomOut},
      {wxACCEL_CTRL, '1', kIdZoomMax},
      {wxACCEL_CTRL, 'F', kIdZoomFit},
      {wxACCEL_CTRL, 'L', kIdFullScreen},
      {wxACCEL_CTRL, 'A', kIdAddSeedFromFile},
      {wxACCEL_CTRL, 'G', kIdGenerate},
      {wxACCEL_CTRL, 'Z', kIdUndo},
      {wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', kIdRedo},
      {wxACCEL_CTRL, 'Y', kIdRedo},
      {wxACCEL_CTRL, 'V', kIdAddSeedFromClipboard},
      {wxACCEL_CTRL, 'C', static_cast<int>(kNotifyCopyTexture)},
      {wxACCEL_CTRL, 'S', static_cast<int>(kNotifySaveTextureAs)},
      {wxACCEL_SHIFT, WXK_F1, static_cast<int>(kCommandQuickHelp)},
      {wxACCEL_NORMAL, WXK_F1, static_cast<int>(kCommandTabHelp)},
  };
  fullAccelerators = wxAcceleratorTable(kFullAcceleratorCount, entries);
  generatingAccelerators = wxAcceleratorTable(kGeneratingAcceleratorCount, entries);
}

TPlugPanel::~TPlugPanel() {
  // A worker that is still present is ended first, before the seeds and buffers it may be using
  // are freed.
  if (worker != nullptr) FinishGeneration(true);
  // The timers are stopped before the data their handlers use is released.
  pollTimer.Stop();
  optionsTimer.Stop();
  dropTimer.Stop();
  undo.Reset();
  while (seeds.count > 0) RemoveSeed(0);
  seeds.Free();
  delete lockedBitmap;
  delete unlockedBitmap;
}

void TPlugPanel::MakeLockFaces() {
  const wxColour buttonText = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
  // The old faces are deleted before they are replaced. This runs again on each theme change, so
  // the two pointers always own the current pair, or null.
  delete lockedBitmap;
  delete unlockedBitmap;
  // release hands ownership to the raw pointers, which are deleted here on the next call and in
  // the destructor.
  lockedBitmap = LockFace(true, buttonText).release();
  unlockedBitmap = LockFace(false, buttonText).release();
}

// ---- Accessors for the main panel -------------------------------------------------------

void TPlugPanel::InitSashAndDropTarget() {
  const int width = GetClientSize().x;
  // The default position is 63% of the client width, so an 800-pixel width gives 504. The stored
  // value or the default is then clamped to the pane limits.
  int position =
      static_cast<int>(ReadSettingInRange(UserConfig(), "LastTextureSashPos", width * 63 / 100, 0, kMaxWindowCoordinate));
  ClampSash(position);
  SetSashPosition(position);
  // The drop target is set on the parent window, which takes ownership of it, so drops anywhere on
  // the parent reach this panel.
  dropTarget = new TPlugPanelDropTarget(this);
  GetParent()->SetDropTarget(dropTarget);
}

bool TPlugPanel::SaveSettings() {
  // The shown seed's options are first stored into its record, so WriteSeedSettings writes the
  // values shown on screen.
  if (SeedRecord* seed = CurrentSeed()) StoreSeedOptions(*seed);
  wxFileConfig* config = UserConfig();
  // Without a configuration nothing is written, and the result is still true.
  if (config == nullptr) return true;
  config->Write("Tiling", static_cast<long>(tilingChoice->GetSelection()));
  config->Write("LastPatternGridAutoShow", static_cast<long>(patternGridAutoShow));
  config->Write("LastStraightenAutoShow", static_cast<long>(straightenAutoShow));
  config->Write("LastTextureSashPos", static_cast<long>(GetSashPosition()));
  WriteSeedSettings(*config, seeds);
  return true;
}

bool TPlugPanel::SetOutput(TBitmap3U8* newTexture, TBitmap1U8** maskAddress) {
  // The undo history belonged to the old texture. It is cleared here, and one state for the new
  // texture is pushed below.
  ResetUndoStack();
  UpdateUndoButtons();
  texture = newTexture;
  *maskSlot = *maskAddress;
  // The selection is cleared before the new bitmap is set, since its coordinates referred to the
  // old texture.
  canvas->ClearSelection();
  canvas->SetBitmap(texture, true);
  // Re-applies the chosen tiling to the canvas, which now shows the new bitmap.
  SetTiling(GetTiling());
  UpdateZoomButtons();
  PushUndo();
  // The new output counts as changed for TakeTextureChanged, yet the modified flag is cleared.
  textureChanged = true;
  SetModified(false);
  // Seeds are measured against the texture's size: prepare them again. The editor's
  // mask edits go into the current seed first, since preparing may resize its mask.
  const int current = CurrentSeedIndex();
  if (current >= 0) seedEditor->StoreMask(&seeds[current]);
  for (uint64_t i = 0; i < seeds.count; ++i) {
    SeedRecord& seed = seeds[i];
    SnapSeedScale(seed, static_cast<int>(i) == current);
    PrepareSeed(seed);
    // The editor is shown the prepared seed again, and each thumbnail is replaced by the newly
    // scaled image.
    if (static_cast<int>(i) == current) seedEditor->ShowSeed(&seed);
    seedList->ReplaceThumbnail(seed.scaled, static_cast<int>(i), false);
  }
  return true;
}

// A worker that still exists but has stopped running does not count as generating. It is held
// until it is ended.
bool TPlugPanel::IsGenerating() const { return worker != nullptr && worker->running != 0; }

void TPlugPanel::SetTiling(int choice) {
  // The choice is set only when it differs. The canvas then follows the flags read back from the
  // control.
  if (tilingChoice->GetSelection() != choice) tilingChoice->SetSelection(choice);
  const int32_t flags = GetTilingFlags();
  canvas->SetTiling((flags & 2) != 0, (flags & 1) != 0);
}

int TPlugPanel::GetTiling() const { return tilingChoice->GetSelection(); }

int32_t TPlugPanel::GetTilingFlags() const { return TilingFlagsForChoice(tilingChoice->GetSelection()); }

void TPlugPanel::FocusCanvas(bool focus) {
  // Passing false does nothing, so focus is never taken away from the canvas here.
  if (focus) canvas->SetFocus();
}

bool TPlugPanel::TakeTextureChanged() {
  // Canvas edits since the last call mark the panel modified, mark the undo state changed, and set
  // textureChanged. Otherwise the earlier textureChanged flag is returned.
  if (canvas->TakeChanged()) {
    SetModified(true);
    textureChanged = true;
    undo.changedSinceState = true;
    return true;
  }
  return textureChanged;
}

void TPlugPanel::SetModified(bool value) {
  // The listener hears only real changes: setting the same value twice sends a single
  // notification.
  if (value == modified) return;
  modified = value;
  if (listener != nullptr) listener->Notify(kTextureTabId, kNotifyModifiedChanged, 0);
}

void TPlugPanel::ShowProgress(bool show) {
  topRow->Show(progressGauge, show);
  topRow->Layout();
}

void TPlugPanel::GetTextureSize(uint32_t& width, uint32_t& height) const {
  width = texture->GetWidth();
  height = texture->GetHeight();
}

void TPlugPanel::BeginBusyCursor() {
  // Calls nest. The busy cursor appears on the first Begin and goes on the matching last End, and
  // an End at depth 0 is ignored.
  if (busyCursorDepth++ == 0) wxBeginBusyCursor();
}

void TPlugPanel::EndBusyCursor() {
  if (busyCursorDepth > 0 && --busyCursorDepth == 0) wxEndBusyCursor();
}

void TPlugPanel::BeginBusyIndication() {
  BeginBusyCursor();
  // The gauge is pulsed and shown only on the outermost call, and only while no worker is present.
  // Otherwise it is left as it is.
  if (busyIndicationDepth++ > 0 || worker != nullptr) return;
  progressGauge->Pulse();
  ShowProgress(true);
  PaintNow(*this);
}

void TPlugPanel::EndBusyIndication() {
  // The depth drops first. The gauge is hidden only when the depth reaches 0 with no worker, and
  // the cursor's own count is ended afterwards.
  if (busyIndicationDepth > 0 && --busyIndicationDepth == 0 && worker == nullptr) ShowProgress(false);
  EndBusyCursor();
}

// ---- Notifications from the children -------------------------------------------------------

void TPlugPanel::Notify(intptr_t senderId, intptr_t code, intptr_t extra) {
  // The option labels do nothing while a generation runs or while no seed is shown.
  const bool optionsLocked = IsGenerating() || CurrentSeed() == nullptr;
  switch (senderId) {
    case kSeedListId: {
      const int index = static_cast<int>(code);
      const int previous = static_cast<int>(extra);
      // From the seed list, `code` is the new index and `extra` the previous one. The previous
      // seed's mask and options are saved back first, if it is still in range.
      if (previous >= 0 && static_cast<uint64_t>(previous) < seeds.count) {
        seedEditor->StoreMask(&seeds[previous]);
        StoreSeedOptions(seeds[previous]);
      }
      // A negative index opens the add-seed menu at the mouse. An index past the end is ignored.
      if (index >= 0) {
        if (static_cast<uint64_t>(index) >= seeds.count) return;
        ShowSeedOptions(&seeds[index]);
        seedEditor->ShowSeed(&seeds[index]);
        AutoShowDialogs();
      } else {
        const wxPoint mouse = seedList->ScreenToClient(wxGetMousePosition());
        ShowAddSeedMenu(seedList, mouse.x, mouse.y);
      }
      return;
    }
    case kSeedViewId: {
      const wxPoint mouse = seedEditor->ScreenToClient(wxGetMousePosition());
      ShowAddSeedMenu(seedEditor, mouse.x, mouse.y);
      return;
    }
    case kTextureCanvasId:
      if (code == kNotifyCanvasZoomed) {
        UpdateZoomButtons();
      } else if (code == kNotifyCanvasPanned) {
        SetModified(true);
        undo.changedSinceState = true;
      }
      return;
    case kIdAddSeedButton: {
      const wxPoint place = PlaceAddSeedMenu();
      ShowAddSeedMenu(addButton->GetParent(), place.x, place.y);
      return;
    }
    case kIdEqualizeLabel:
      if (optionsLocked) return;
      // The boxes are cleared only if one of them was on, and the options timer applies the change
      // after 50 ms rather than at once.
      if (lightBox->GetValue() || colourBox->GetValue()) {
        lightBox->SetValue(false);
        colourBox->SetValue(false);
        StartOptionsTimer(50);
      }
      return;
    case kIdWidthLabel:
    case kIdWidthValue:
      if (optionsLocked) return;
      // With the scale lock on, resetting one slider resets the other as well.
      ResetScaleSliders(true, scaleLocked);
      return;
    case kIdHeightLabel:
    case kIdHeightValue:
      if (optionsLocked) return;
      ResetScaleSliders(scaleLocked, true);
      return;
    case kIdSeedScaleLabel:
      if (optionsLocked) return;
      ResetScaleSliders(true, true);
      return;
    case kIdSymmetryLabel:
      if (optionsLocked) return;
      if (symmetryHorizontal->GetValue() || symmetryVertical->GetValue() || symmetry180->GetValue()) {
        symmetryHorizontal->SetValue(false);
        symmetryVertical->SetValue(false);
        symmetry180->SetValue(false);
        StartOptionsTimer(50);
      }
      return;
    case kIdZoomIn:
      ZoomIn();
      return;
    case kIdZoomOut:
      ZoomOut();
      return;
    case kCommandMainMenu:
      // In host mode 1 the "?" button opens quick help. Otherwise it opens the main menu with the
      // preferences, help and about commands.
      if (hostMode == 1) {
        ShowQuickHelp();
      } else {
        ShowMainMenu(menuButton, static_cast<int>(kNotifyPreferences), static_cast<int>(kCommandQuickHelp),
                     static_cast<int>(kCommandTabHelp), static_cast<int>(kNotifyAbout));
      }
      return;
    case kCommandTextureSaveMenu:
      ShowSaveMenu();
      return;
    default:
      return;
  }
}

// ---- Zoom, tiling, full screen ------------------------------------------------------------

// The plug-in steps by the repeaters' power; the standalone program by fixed factors.
void TPlugPanel::ZoomIn() {
  canvas->SetZoom(hostMode == 1 ? kStandaloneZoomIn : kZoomStepIn, 1.0f);
  // Focus returns to the canvas only in host mode 1.
  if (hostMode == 1) canvas->SetFocus();
  UpdateZoomButtons();
}

void TPlugPanel::ZoomOut() {
  canvas->SetZoom(hostMode == 1 ? kStandaloneZoomOut : kZoomStepOut, 1.0f);
  if (hostMode == 1) canvas->SetFocus();
  UpdateZoomButtons();
}

void TPlugPanel::ZoomMax() {
  canvas->SetZoom(kZoom100, 1.0f);
  canvas->SetFocus();
  UpdateZoomButtons();
}

void TPlugPanel::ZoomFit() {
  canvas->SetZoom(kZoomFit, 1.0f);
  canvas->SetFocus();
  UpdateZoomButtons();
}

void TPlugPanel::ShowFullScreen() {
  if (!canvas->displayBitmap) return;
  TFullScreenDialog dialog(*canvas->displayBitmap, textureTiling, this, wxID_ANY);
  dialog.ShowModal();
}

void TPlugPanel::UpdateZoomButtons() {
  // The zoom state holds one bit per button: 8 for in, 4 for out, 2 for max and 1 for fit. A state
  // of 12 enables only + and -.
  const int state = canvas->GetZoomState();
  auto enable = [](wxWindow* control, bool on) {
    // Enable is called only when the state actually changes.
    if (control->IsEnabled() != on) control->Enable(on);
  };
  enable(zoomInButton, (state & 8) != 0);
  enable(zoomOutButton, (state & 4) != 0);
  enable(zoomMaxButton, (state & 2) != 0);
  enable(zoomFitButton, (state & 1) != 0);
}

void TPlugPanel::OnZoomStep(wxCommandEvent& event) {
  if (event.GetId() == kIdZoomIn) ZoomIn();
  else ZoomOut();
}

void TPlugPanel::OnZoomMax(wxCommandEvent&) { ZoomMax(); }
void TPlugPanel::OnZoomFit(wxCommandEvent&) { ZoomFit(); }
void TPlugPanel::OnFullScreen(wxCommandEvent&) { ShowFullScreen(); }

void TPlugPanel::OnTilingChoice(wxCommandEvent& event) {
  const int32_t flags = GetTilingFlags();
  canvas->SetTiling((flags & 2) != 0, (flags & 1) != 0);
  // Skip lets the choice event carry on to handlers further up.
  event.Skip();
}

// ---- Splitter ----------------------------------------------------------------------------------

void TPlugPanel::ClampSash(int& position) const {
  const int width = GetClientSize().x;
  // The left minimum wins. For example, with width 500, right minimum 200 and sash 6, a position
  // of 320 becomes 294. A position below leftMinWidth is raised to it even if the right pane then
  // falls below its minimum.
  if (position < leftMinWidth) position = leftMinWidth;
  else if (width - rightMinWidth < position + sashSize) position = width - sashSize - rightMinWidth;
}

void TPlugPanel::OnSize(wxSizeEvent& event) {
  // The base handler runs first so the splitter lays itself out, and then the sash is brought back
  // into range for the new width.
  wxSplitterWindow::OnSize(event);
  if (IsSplit()) {
    int position = GetSashPosition();
    ClampSash(position);
    if (position != GetSashPosition()) SetSashPosition(position);
  }
  // These checks cover size events that arrive before the right pane or the canvas exists.
  if (rightPane != nullptr) rightPane->Refresh();
  if (canvas != nullptr) UpdateZoomButtons();
}

void TPlugPanel::OnSashPosChanging(wxSplitterEvent& event) {
  int position = event.GetSashPosition();
  ClampSash(position);
  // A dragged sash is clamped the same way, so it stays in range while it moves.
  event.SetSashPosition(position);
}

// Done and Cancel are passed on to the parent by Skip.
void TPlugPanel::OnDoneOrCancel(wxCommandEvent& event) { event.Skip(); }

// ---- Enabling ------------------------------------------------------------------------------

void TPlugPanel::DisableSeedControls() {
  wxWindow* controls[] = {lightBox,        colourBox,      snapBox,       symmetryHorizontal, symmetryVertical,
                          symmetry180,     patternState,   straightenButton, patternButton,   widthSlider,
                          heightSlider,    lockButton,     equalizeLabel, straightenLabel,    patternLabel,
                          seedScaleLabel,  widthLabel,     heightLabel,   widthValue,         heightValue,
                          symmetryLabel};
  for (wxWindow* control : controls) {
    // Refresh after Disable repaints each control, the clickable labels included, in its disabled
    // look.
    control->Disable();
    control->Refresh();
  }
}

void TPlugPanel::UpdateSeedListButtons() {
  addButton->Enable();
  // Add is enabled here without condition, and Del only while a seed is current.
  deleteButton->Enable(CurrentSeed() != nullptr);
}

void TPlugPanel::DisableSeedListButtons() {
  addButton->Disable();
  deleteButton->Disable();
}

// ---- Menus and help ---------------------------------------------------------------------------

void TPlugPanel::ShowAddSeedMenu(wxWindow* window, int x, int y) {
  wxMenu menu;
  menu.Append(kIdAddSeedFromFile, "&Add Seed from File...");
  menu.Append(kIdAddSeedFromClipboard, "Add Seed from &Clipboard");
  menu.Append(kIdAddSeedFromCanvas, "Add Seed from &Texture Canvas");
  menu.AppendSeparator();
  menu.Append(kIdFindSeedsOnline, "Find Seeds &Online...");
  // The clipboard item is enabled only while the clipboard offers a bitmap.
  menu.Enable(kIdAddSeedFromClipboard, ClipboardOffersBitmap());
  // The chosen command goes to the window that shows the menu and rises to the panel.
  window->PopupMenu(&menu, x, y);
}

wxPoint TPlugPanel::PlaceAddSeedMenu() const {
  const wxPoint position = addButton->GetPosition();
  const wxSize size = addButton->GetSize();
  const int bx = std::max(GetSystemMetric(wxSYS_BORDER_X, this), 0);
  const int by = std::max(GetSystemMetric(wxSYS_BORDER_Y, this), 0);
  const int screenLeft = addButton->GetScreenPosition().x;
  const int screenWidth = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
  // The menu opens at the button's left when 195 pixels fit to the right on screen, and at its
  // right edge otherwise. Negative border metrics count as 0. For example, a 60×24 button at 10,40
  // with borders of 1 gives 11,62.
  const int x = screenLeft + 195 < screenWidth ? position.x + bx : position.x + size.x - bx - 1;
  return wxPoint(x, position.y + size.y - by - 1);
}

void TPlugPanel::ShowSaveMenu() {
  // The Save button exists only in host mode 1. In any other mode this does nothing.
  if (saveButton == nullptr) return;
  wxMenu menu;
  menu.Append(static_cast<int>(kNotifyCopyTexture), "&Copy Texture to Clipboard");
  menu.AppendSeparator();
  menu.Append(static_cast<int>(kNotifySaveTextureAs), "&Save Texture...");
  const wxPoint place = PlaceSaveMenu();
  saveButton->GetParent()->PopupMenu(&menu, place.x, place.y);
}

wxPoint TPlugPanel::PlaceSaveMenu() const {
  const wxPoint position = saveButton->GetPosition();
  const int width = saveButton->GetSize().x;
  const int bx = std::max(GetSystemMetric(wxSYS_BORDER_X, this), 0);
  const int by = std::max(GetSystemMetric(wxSYS_BORDER_Y, this), 0);
  const int item = MenuItemHeight(GetSystemMetric(wxSYS_MENU_Y, this));
  // The menu opens above the button, lifted by two items, one separator and three borders. Items
  // of 20, a separator of 9 and borders of 1 put it 52 pixels above the button's top.
  const int top = position.y - 3 * by - 2 * item - MenuSeparatorHeight(item);
  const int screenLeft = saveButton->GetScreenPosition().x;
  const int screenWidth = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
  const int left = screenLeft + 174 < screenWidth ? position.x + bx : position.x + width - bx - 1;
  return wxPoint(left, top);
}

void TPlugPanel::ShowQuickHelp() {
  const int width = GetClientSize().x;
  const int edge = GetSystemMetric(wxSYS_EDGE_X, this);
  // The extra region starts three edges right of the middle and reaches one edge past the right
  // side. For example, a width of 800 and an edge of 2 give left 406 and a region width of 396.
  const int left = width / 2 + 3 * edge;
  THelpRegionArray extra(kHelpRegionGrowStep);
  extra.Append(TextureTabExtraRegion(wxRect(left, 0, width + edge - left, 24)));
  ShowHelpOverlay(kIdQuickHelpOverlay, kTextureHelpTitle, kTextureHelpRegions, 0, this, kTopLevelWindowName,
                  hostMode == 1, &extra);
}

void TPlugPanel::OnHelpCommand(wxCommandEvent& event) {
  const int id = event.GetId();
  if (id == kCommandQuickHelp) {
    ShowQuickHelp();
  } else if (id == kCommandTabHelp) {
    LaunchHelp(this, "index.html", context->baseFolder);
  } else if (listener != nullptr) {
    // Any other id, such as preferences through about, copy or save, is passed to the listener
    // under the texture tab's id.
    listener->Notify(kTextureTabId, id, 0);
  }
}
