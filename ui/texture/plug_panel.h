// TPlugPanel: the "Texture" page of the main panel's notebook (window id 9950). A
// vertically split window: the texture canvas with its zoom, Tiling, Generate, Undo and
// Redo controls on the left; the seed list, the seed editor, the seed options and the
// host mode's button row on the right.
//
// Shared rules of the panel (plug_panel*.cpp):
// - It borrows the texture and the slot where the main panel's pair keeps its mask,
//   the processing context and the listener (the main panel); it owns the seeds, the
//   synthesis engine, the generation worker while one exists and the undo stack.
// - Everything runs on the user-interface thread. While a generation runs, every
//   control that could change the seeds, the texture's size or its mask is disabled,
//   drops are refused and the accelerators are reduced to zooming.
// - Modal boxes and dialogs go through the replaceable functions of ui/frame.
// - Children report through Notify (sender id, code, extra); the panel reports to the
//   listener with sender 9950 and extra 0.
#pragma once

#include <cstdint>

#include <wx/accel.h>
#include <wx/arrstr.h>
#include <wx/splitter.h>
#include <wx/timer.h>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "synthesis/grow_array.h"
#include "synthesis/kel_gen_worker.h"
#include "synthesis/processing_context.h"
#include "seed_analysis/seed_analysis_host.h"
#include "synthesis/seed_record.h"
#include "synthesis/synthesis_engine.h"
#include "ui/frame/generic_observer.h"
#include "ui/texture/undo_stack.h"

class TCanvasWindow;
class TClickableStaticText;
class TImageListWindow;
class TImageShowSelWindow;
class TPlugPanelDropTarget;
class TPressButton;
class TPressButtonRepeater;
class TSliderFloat;
class wxBitmap;
class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGauge;
class wxPanel;
class wxStaticText;

// Window and command ids of the texture tab.
enum TPlugPanelId : int {
  kIdTimerPoll = 1999,
  kIdTimerOptions = 1998,
  kIdTimerDrop = 1997,
  kIdAddSeedFromClipboard = 220,
  kIdAddSeedFromCanvas = 221,
  kIdFindSeedsOnline = 222,
  kIdAddSeedButton = 223,
  kIdAddSeedFromFile = 224,
  kIdDeleteSeed = 225,
  kIdEqualizeLight = 230,
  kIdEqualizeColour = 231,
  kIdEqualizeLabel = 232,
  kIdStraightenButton = 240,
  kIdStraightenLabel = 241,
  kIdPatternButton = 248,
  kIdPatternLabel = 249,
  kIdWidthSlider = 250,
  kIdWidthLabel = 251,
  kIdWidthValue = 252,
  kIdHeightSlider = 253,
  kIdHeightLabel = 254,
  kIdHeightValue = 255,
  kIdScaleLock = 256,
  kIdSnapToPattern = 257,
  kIdPatternState = 258,
  kIdSeedScaleLabel = 259,
  kIdSymmetryLabel = 260,
  kIdSymmetryHorizontal = 261,
  kIdSymmetryVertical = 262,
  kIdSymmetry180 = 263,
  kIdUndo = 270,
  kIdRedo = 271,
  kIdZoomIn = 280,
  kIdZoomOut = 281,
  kIdZoomMax = 282,
  kIdZoomFit = 283,
  kIdFullScreen = 284,
  kIdGenerate = 290,
  kIdTiling = 291,
  kIdTilingLabel = 292,
  kIdQuickHelpOverlay = 400,
  kIdDone = 5100,
  kIdCancel = 5101,
};

constexpr int kFullAcceleratorCount = 15;
constexpr int kGeneratingAcceleratorCount = 4;

class TPlugPanel : public wxSplitterWindow, public TGenericObserver, public TSeedAnalysisHost {
 public:
  // hostMode: 1 standalone program, 0 image-editor plug-in. The mask slot is where the
  // main panel's pair keeps its mask (may hold null).
  TPlugPanel(TBitmap3U8* texture, TBitmap1U8** maskSlot, TProcessingContext* context, TGenericObserver* listener,
             int hostMode, wxWindowID id, wxWindow* parent, const wxSize& size);
  ~TPlugPanel() override;

  // ---- Called by the main panel and the standalone frame ----------------------------
  void InitSashAndDropTarget();
  bool SaveSettings();
  bool SetOutput(TBitmap3U8* newTexture, TBitmap1U8** maskAddress);
  bool IsGenerating() const;
  void SetTiling(int choice);
  int GetTiling() const;
  int32_t GetTilingFlags() const;
  void FocusCanvas(bool focus);
  void SetTextureChanged(bool changed) { textureChanged = changed; }
  bool TakeTextureChanged();
  void SetModified(bool value);
  bool IsModified() const { return modified; }
  void ShowProgress(bool show);
  // Long work on the user-interface thread (a load from a file or the clipboard, a new seed's
  // analysis, a new texture) shows that it runs: the busy cursor, and the progress gauge in its
  // moving mode, painted before the work starts, as nothing repaints until it ends. Calls nest
  // (see TBusyIndication); the gauge stays with a running generation.
  void BeginBusyIndication();
  void EndBusyIndication();
  // ReadClipboardImage (ui/frame/clipboard_image.h) with the busy indication shown.
  bool ReadClipboardImageShowingWork(TBitmap3U8& image, int& loadResult);
  const wxString& GetDroppedFileName() const { return droppedFileName; }
  int* GetPatternGridAutoShowAddress() { return &patternGridAutoShow; }
  int* GetStraightenAutoShowAddress() { return &straightenAutoShow; }
  TBitmap3U8* GetTexture() const { return texture; }
  TCanvasWindow* GetCanvas() const { return canvas; }

  // Seed and generation commands (also the standalone menus).
  void AddSeedFromFileDialog();
  void AddSeedFromClipboard();
  void AddSeedFromCanvas();
  void OpenSeedsWebPage();
  bool AddSeedFiles(const wxArrayString& paths);
  void GenerateOrAbort(bool currentOnly);
  bool Undo();
  bool Redo();
  void ZoomIn();
  void ZoomOut();
  void ZoomMax();
  void ZoomFit();
  void ShowFullScreen();

  // ---- TGenericObserver, TSeedAnalysisHost -------------------------------------------
  void Notify(intptr_t senderId, intptr_t code, intptr_t extra) override;
  void GetTextureSize(uint32_t& width, uint32_t& height) const override;
  void BeginBusyCursor() override;
  void EndBusyCursor() override;
  void SetRescalePending() override { rescalePending = true; }

  // ---- Seed intake and options (plug_panel_seeds.cpp, plug_panel_seed_options.cpp) --
  // False when the seed cannot be added; *loadResult (may be null) gets the file's load result.
  bool AddSeedFromFile(const wxString& path, int64_t index, int* loadResult = nullptr);
  // Refuses an image above kMaxImageSide on a side before copying it, as the image files'
  // loader refuses such a file: the same limit for every way a seed comes in.
  bool AddSeedFromMemory(const void* pixels, uint32_t width, uint32_t height, uint32_t stride, int64_t index);
  void AddSeedFromPixels(const void* pixels, uint32_t width, uint32_t height, uint32_t stride);
  void QueueDroppedFiles(int x, int y, const wxArrayString& paths);
  void DeleteCurrentSeed();
  bool PrepareSeed(SeedRecord& seed);
  void SnapSeedScale(SeedRecord& seed, bool updateControls);
  void RefreshSeed(SeedRecord& seed);
  void StoreSeedOptions(SeedRecord& seed);
  void ShowSeedOptions(SeedRecord* seed);
  void UpdateScaleLabels();
  void UpdatePatternButton(bool needsGrid);
  void UpdatePatternLabel(const SeedRecord* seed);
  void EditPatternGrid();
  void EditStraighten();
  bool AutoShowPatternGrid();
  bool AutoShowStraighten();
  void AutoShowDialogs();
  // The current seed (the seed list's current index) or null.
  SeedRecord* CurrentSeed() const;
  int CurrentSeedIndex() const;
  // Removes seeds[index] with its images.
  void RemoveSeed(uint64_t index);

  // ---- Undo (plug_panel_undo.cpp) ------------------------------------------------------
  bool PushUndo();
  bool RestoreCurrentUndo();
  void UpdateUndoButtons();
  void ResetUndoStack();

  // ---- Generation (plug_panel_generate.cpp) -------------------------------------------
  void FinishGeneration(bool userAbort);

  // ---- Enabling and menus ----------------------------------------------------------------
  void UpdateZoomButtons();
  void DisableSeedControls();
  void UpdateSeedListButtons();
  void DisableSeedListButtons();
  void ShowAddSeedMenu(wxWindow* window, int x, int y);
  wxPoint PlaceAddSeedMenu() const;
  void ShowSaveMenu();
  wxPoint PlaceSaveMenu() const;
  void ShowQuickHelp();

  // ---- State ---------------------------------------------------------------------------------
  TProcessingContext* context;
  TSynthesisEngine engine;
  TKelGenWorker* worker = nullptr;
  wxTimer pollTimer;
  wxTimer optionsTimer;
  wxTimer dropTimer;
  wxString droppedFileName;
  TBitmap3U8* texture;
  TBitmap1U8** maskSlot;
  TGrowArray<SeedRecord> seeds{48};
  int hostMode;
  bool modified = false;
  int patternGridAutoShow = 0;
  int straightenAutoShow = 0;
  wxArrayString droppedFiles;
  bool droppedOnSeedSide = false;
  TPlugPanelDropTarget* dropTarget = nullptr;
  bool textureChanged = false;
  bool rescalePending = false;
  TGenericObserver* listener;
  wxPanel* leftPane = nullptr;
  wxPanel* rightPane = nullptr;
  int leftMinWidth = 0;
  int rightMinWidth = 0;
  int sashSize = 0;
  int textureTiling = 3;
  int busyCursorDepth = 0;
  int busyIndicationDepth = 0;

  // Controls, owned by the window tree.
  wxStaticText* canvasLabel = nullptr;
  wxGauge* progressGauge = nullptr;
  wxBoxSizer* topRow = nullptr;
  TPressButtonRepeater* zoomInButton = nullptr;
  TPressButtonRepeater* zoomOutButton = nullptr;
  wxButton* zoomMaxButton = nullptr;
  wxButton* zoomFitButton = nullptr;
  wxButton* fullScreenButton = nullptr;
  TCanvasWindow* canvas = nullptr;
  wxStaticText* tilingLabel = nullptr;
  wxChoice* tilingChoice = nullptr;
  wxButton* generateButton = nullptr;
  wxButton* undoButton = nullptr;
  wxButton* redoButton = nullptr;
  TPressButton* addButton = nullptr;
  wxButton* deleteButton = nullptr;
  TImageListWindow* seedList = nullptr;
  TImageShowSelWindow* seedEditor = nullptr;
  TClickableStaticText* equalizeLabel = nullptr;
  wxCheckBox* lightBox = nullptr;
  wxCheckBox* colourBox = nullptr;
  wxStaticText* straightenLabel = nullptr;
  wxButton* straightenButton = nullptr;
  wxStaticText* patternLabel = nullptr;
  wxButton* patternButton = nullptr;
  TClickableStaticText* seedScaleLabel = nullptr;
  TClickableStaticText* widthLabel = nullptr;
  TSliderFloat* widthSlider = nullptr;
  TClickableStaticText* widthValue = nullptr;
  TClickableStaticText* heightLabel = nullptr;
  TSliderFloat* heightSlider = nullptr;
  TClickableStaticText* heightValue = nullptr;
  wxBitmapButton* lockButton = nullptr;
  wxCheckBox* snapBox = nullptr;
  wxStaticText* patternState = nullptr;
  TClickableStaticText* symmetryLabel = nullptr;
  wxCheckBox* symmetryHorizontal = nullptr;
  wxCheckBox* symmetryVertical = nullptr;
  wxCheckBox* symmetry180 = nullptr;
  TPressButton* menuButton = nullptr;  // "?" or "Menu" (2250)
  TPressButton* saveButton = nullptr;  // standalone only (2270)

  wxBitmap* lockedBitmap = nullptr;
  wxBitmap* unlockedBitmap = nullptr;
  bool scaleLocked = true;
  wxAcceleratorTable fullAccelerators;
  wxAcceleratorTable generatingAccelerators;
  TUndoStack undo;

 private:
  void BuildLeftPane();
  void BuildRightPane();
  void BuildAccelerators();
  // The add-seed and option-control steps shared by the intake paths.
  void StoreCurrentSeedState();
  void FinishSeedIntake(int first);
  bool InsertSeedFile(const wxString& path, int index, const wxString& errorFormat);
  void ClampSash(int& position) const;
  void StartOptionsTimer(int milliseconds);
  void ResetScaleSliders(bool width, bool height);
  bool ScaleSlidersDifferFromSeed() const;
  // The lock button's faces in the theme's button text colour (lockedBitmap, unlockedBitmap).
  void MakeLockFaces();
  void ShowLockFace();
  void ReduceControlsForGeneration();
  void RestoreAfterFailedStart();

  void OnSize(wxSizeEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnDoneOrCancel(wxCommandEvent& event);
  void OnSashPosChanging(wxSplitterEvent& event);
  void OnAddSeedFromFileMenu(wxCommandEvent& event);
  void OnAddSeedFromClipboardMenu(wxCommandEvent& event);
  void OnAddSeedFromCanvasMenu(wxCommandEvent& event);
  void OnFindSeedsOnlineMenu(wxCommandEvent& event);
  void OnDeleteSeedButton(wxCommandEvent& event);
  void OnUndo(wxCommandEvent& event);
  void OnRedo(wxCommandEvent& event);
  void OnZoomStep(wxCommandEvent& event);
  void OnZoomMax(wxCommandEvent& event);
  void OnZoomFit(wxCommandEvent& event);
  void OnFullScreen(wxCommandEvent& event);
  void OnGenerateButton(wxCommandEvent& event);
  void OnTilingChoice(wxCommandEvent& event);
  void OnEqualizeCheck(wxCommandEvent& event);
  void OnStraightenButton(wxCommandEvent& event);
  void OnPatternGridButton(wxCommandEvent& event);
  void OnScaleSlider(wxScrollEvent& event);
  void OnScaleLock(wxCommandEvent& event);
  void OnSnapCheck(wxCommandEvent& event);
  void OnHelpCommand(wxCommandEvent& event);
  void OnPollTimer(wxTimerEvent& event);
  void OnSeedOptionsTimer(wxTimerEvent& event);
  void OnDropTimer(wxTimerEvent& event);

  wxDECLARE_EVENT_TABLE();
};

// Shows the texture tab's busy indication while it lives.
class TBusyIndication {
 public:
  explicit TBusyIndication(TPlugPanel& panel) : panel_(panel) { panel_.BeginBusyIndication(); }
  ~TBusyIndication() { panel_.EndBusyIndication(); }
  TBusyIndication(const TBusyIndication&) = delete;
  TBusyIndication& operator=(const TBusyIndication&) = delete;

 private:
  TPlugPanel& panel_;
};
