#pragma once
// TThreeDPanel: the "3D Material" page of the main panel (window id 9951). The left pane holds
// the real-time preview with its controls, the right pane a notebook of four map pages
// (Normals, Displacement, Specular, Diffuse), each with its viewer and material sliders, the
// "Common Surface Settings" box and the button row.
//
// The panel embeds the material engine, feeds it the texture the main panel hands over
// (scaled down to the preview pixel limit), shows the maps it produces in the viewers and on
// the preview model, and reports to its listener through TGenericObserver::Notify with its
// own id as sender and extra 0. Map pages are indexed 0 Normals, 1 Displacement, 2 Specular,
// 3 Diffuse; their map bits (those of TMaterialEngine::Update) are 2, 4, 8 and 1.
//
// Host mode 0 is the plug-in, 1 the standalone program. The standalone tab uses the engine's
// standalone variant, shows every map fitted without zoom or pan, and has no "Light:" slider,
// no view-state hand-over between pages and no "Reset Settings" link.
//
// The preview finishes its set-up after the tab is first shown; until it reports the result
// the preview controls stay enabled, and the panel then loads the model (or disables them).
//
// The engine's updates after a change (slider, check box, tiling, a new texture) run on a
// thread of their own (TMapRegeneration) while the window keeps answering, one at a time; a
// change during one is applied when it ends, so the newest settings win, and the maps of each
// finished update are shown (except those of a texture already replaced). Everything else,
// the engine taking its source, the viewers and the preview's uploads included, runs on the
// user-interface thread, which touches the engine only while no update runs. The viewers show
// copies of the engine's maps. Operations that read or reset the engine (the full-size maps,
// a new texture or preview limit) wait for a running update; from PrepareFullResolutionEngine
// to ReleaseFullResolutionEngine no update starts. Sources are borrowed: the main panel keeps
// the texture alive while the tab may use it; only this thread reads it.

#include <cstdint>

#include <wx/accel.h>
#include <wx/dnd.h>
#include <wx/splitter.h>
#include <wx/timer.h>

#include "imaging/bitmap3.h"
#include "material/material_engine.h"
#include "ui/frame/generic_observer.h"
#include "ui/material3d/map_regeneration.h"
#include "ui/material3d/material_controls.h"

class TClickableStaticText;
class TImagePanZoomWindow;
class TOgreWindow;
class TPressButton;
class TProcessingContext;
class TSliderFloat;
class TThreeDPanel;
class wxActivityIndicator;
class wxBookCtrlEvent;
class wxCheckBox;
class wxFlexGridSizer;
class wxSizer;
class wxSlider;
class wxChoice;
class wxGenericHyperlinkCtrl;
class wxHyperlinkEvent;
class wxNotebook;
class wxPanel;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;

// Files dragged onto the 3D tab: in standalone mode the first dropped file is loaded as the
// texture; in plug-in mode dragging over the tab switches to the texture tab, whose own drop
// target takes the files.
class TThreeDDropTarget : public wxFileDropTarget {
 public:
  TThreeDDropTarget(TThreeDPanel* owner, int hostMode);

  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) override;

 private:
  TThreeDPanel* owner;
  int hostMode;
  bool enabled = true;
};

class TThreeDPanel : public wxSplitterWindow, public TGenericObserver {
 public:
  static constexpr int kMapPageCount = 4;

  // `previewPixelLimit` is the largest source area the preview engine works on.
  TThreeDPanel(TProcessingContext* context, TGenericObserver* listener, int hostMode, bool antiAlias,
               uint64_t previewPixelLimit, wxWindowID id, wxWindow* parent, const wxSize& size);
  ~TThreeDPanel() override;

  // Main panel operations, in the order of a tab's life.
  void InitSashAndDropTarget();
  void SetPanesBackground(const wxColour& colour);
  void SetActive(bool shown);
  void PausePreview();
  void ResumePreview();
  // 0 None, 1 Horizontal, 2 Vertical, 3 Both.
  int GetTiling() const;
  void SetTiling(int tiling);
  void ShowPlaceholder();
  // Stores the texture; the next idle event applies it.
  void SetSourceBitmap(TBitmap3U8* source);
  void SetMaxPreviewPixels(uint64_t pixels);
  void ResetForNewTexture();
  int GetCurrentMapFlag() const;
  void SetModified(bool modified);
  bool IsModified() const { return modified; }
  bool SaveSettings();
  void LoadSelectedModel();

  // Saving and copying maps at full size: PrepareFullResolutionEngine with the maps (bits) to
  // come (stop when false), GetMapBitmap per map (each result valid until the next call),
  // ReleaseFullResolutionEngine. Map index -1 is the page shown, else 0 normal, 1
  // displacement, 2 specular, 3 diffuse. A full-size engine is made for a texture over the
  // preview limit, or when a normal map is to come and the preview's is made from 8-bit
  // values; it makes one map at a time and holds no more than that map needs.
  // GetMapBitmap gives null when the map could not be computed or copied.
  bool PrepareFullResolutionEngine(uint32_t maps = 15);
  TBitmap3U8* GetMapBitmap(int map);
  void ReleaseFullResolutionEngine();

  // Standalone "Normal Map Preview" option: the preview's normal map from the float height
  // (true) or the 8-bit height (false, faster). Applied at once to the maps shown; saved and
  // copied normal maps always come from the float height.
  void SetNormalMapPreviewFloatingPoint(bool floatingPoint);

  // Standalone front end: page selection, the render check boxes (0 Normals+Displacement,
  // 1 Specular, 2 Diffuse; after flipping one, call ApplyRenderOptions), quick help and the
  // preview itself (camera reset).
  struct TRenderChecks {
    bool relief;
    bool specular;
    bool diffuse;
  };
  void SelectMapPage(int page);
  TRenderChecks GetRenderChecks() const;
  wxCheckBox* GetRenderCheckBox(int which) const;
  void ApplyRenderOptions(wxCommandEvent& event);
  void ShowQuickHelp();
  TOgreWindow* GetPreview() const { return preview; }

  // The first file of the last drop; read by the listener when told 7654.
  const wxString& GetDroppedFileName() const { return droppedFileName; }

  // Labels, value labels and buttons report here.
  void Notify(intptr_t senderId, intptr_t code, intptr_t extra) override;

  // Called by the drop target.
  void OnMenuCommand(wxCommandEvent& event);
  void OnFilesDropped(const wxArrayString& fileNames);

  // What the engine in use is (the embedded one, or the full-size one while saving). Read the
  // engine only while no update runs.
  const TMaterialEngine* GetEngineInUse() const { return engineInUse; }
  TMaterialEngine* GetEngineInUse() { return engineInUse; }
  const TMaterialEngine& GetEngine() const { return engine; }
  // How many regenerations showed maps, and the map bits the last one showed and uploaded.
  struct TRegenerations {
    int count = 0;
    uint32_t lastBits = 0;
  };
  const TRegenerations& GetRegenerations() const { return regenerations; }
  bool IsRegenerating() const { return regeneration.IsRunning(); }
  // A change or a texture waits for its maps (the timer, a running or a following update).
  bool IsRegenerationPending() const {
    return regenerateTimer.IsRunning() || regeneration.IsRunning() || regenerationWanted || pendingSource != nullptr;
  }

 private:
  struct TMapPage {
    wxPanel* panel = nullptr;
    TImagePanZoomWindow* viewer = nullptr;
  };
  struct TSliderControls {
    TClickableStaticText* nameLabel = nullptr;
    TSliderFloat* slider = nullptr;
    TClickableStaticText* valueLabel = nullptr;
  };

  // Construction steps.
  void BuildLeftPane(bool antiAlias);
  void BuildRightPane();
  void BuildMapPage(int page, int panelId, const wxString& title, int viewerId);
  wxSizer* BuildSurfaceBox();
  void AddSliderRow(wxWindow* parent, wxFlexGridSizer* grid, int row, bool inBox);
  void FixValueLabelWidths(int firstRow, int lastRow);
  wxSizer* BuildButtonRow();
  void InstallAccelerators();
  void SetPreviewControlsEnabled(bool enabled);
  void OnPreviewReady(bool ready);

  // Map regeneration.
  void OnIdle(wxIdleEvent& event);
  void ApplyPreviewSizeLimit();
  // The controls' values, the tiling and the normal map choice into the idle engine.
  void ApplySettingsToEngine();
  // Starts an update with the controls' values, or has one follow the running update (or the
  // lent maps' return).
  void RegenerateMaps();
  void OnRegenerationEnded(int serial);
  // Ends the running update (show: its maps go to the viewers and the preview).
  void FinishRegeneration(bool show);
  void WaitForRegeneration(bool show);
  // A texture handed over, else a wanted update, when no update runs and no map is lent.
  void StartWantedRegeneration();
  void ShowMaps(uint32_t bits);
  bool SizeViewImage(int page, uint32_t width, uint32_t height);
  void DeleteFullResolutionEngine();
  void UpdateSliderLabels();
  void ResetSettings(int flags, bool apply);
  void ResetSliderToDefault(int nameId);
  void ArmRegeneration(int delayMs);
  void ApplyTilingToEngine();
  void ShowMapInViewer(int page, const TBitmap3U8& map, int currentPage);
  void OnMaterialSlider(wxScrollEvent& event);
  void OnSurfaceCheck(wxCommandEvent& event);
  void OnResetSettingsLink(wxHyperlinkEvent& event);
  void OnRegenerateTimer(wxTimerEvent& event);
  void OnTilingChoice(wxCommandEvent& event);

  // Preview controls, splitter and map pages.
  void OnLightSlider(wxScrollEvent& event);
  void OnUVScaleSpin(wxSpinEvent& event);
  void OnModelChoice(wxCommandEvent& event);
  void OnDoneOrCancel(wxCommandEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnSashPosChanging(wxSplitterEvent& event);
  int ClampSashPosition(int position) const;
  void OnMapPageChanging(wxBookCtrlEvent& event);
  void OnMapPageChanged(wxBookCtrlEvent& event);
  void SwallowViewerMouse(TImagePanZoomWindow* viewer);

  // Commands, menus and quick help.
  void OnMapCommand(wxCommandEvent& event);
  void NotifyListenerPaused(int code);
  void ShowSaveMenu();

  bool modified = false;
  bool active = false;
  TProcessingContext* context;
  int hostMode;
  TMaterialEngine engine;
  TMaterialEngine* engineInUse;
  // What the viewers show, by page: copies of the engine's maps (page 1 the grey displacement
  // map in R, G and B), which an update never writes.
  TBitmap3U8 viewImages[kMapPageCount];
  TBitmap3U8* fullSizeDisplacementImage = nullptr;
  TBitmap3U8 placeholderSource;
  TGenericObserver* listener;
  uint64_t previewPixelLimit;
  TThreeDDropTarget* dropTarget = nullptr;
  wxPanel* leftPane = nullptr;
  wxPanel* rightPane = nullptr;
  int leftMinimumWidth = 0;
  int rightMinimumWidth = 0;
  int sashSize = 0;
  TOgreWindow* preview = nullptr;

  wxStaticText* previewLabel = nullptr;
  wxStaticText* lightLabel = nullptr;
  wxSlider* lightSlider = nullptr;
  wxCheckBox* reliefCheck = nullptr;
  wxCheckBox* specularCheck = nullptr;
  wxCheckBox* diffuseCheck = nullptr;
  wxChoice* tilingChoice = nullptr;
  wxSpinCtrl* uvScaleSpin = nullptr;
  wxChoice* modelChoice = nullptr;
  wxNotebook* mapNotebook = nullptr;
  TMapPage mapPages[kMapPageCount];
  TSliderControls sliders[kMaterialSliderCount];
  TClickableStaticText* reliefLabel = nullptr;
  wxCheckBox* invertCheck = nullptr;
  wxCheckBox* equalizeCheck = nullptr;
  wxGenericHyperlinkCtrl* resetLink = nullptr;
  TPressButton* menuButton = nullptr;
  TPressButton* saveButton = nullptr;

  bool renderDiffuse = true;
  bool renderRelief = true;
  bool renderSpecular = true;
  wxAcceleratorTable acceleratorTable;
  wxTimer regenerateTimer;
  TBitmap3U8* pendingSource = nullptr;
  TBitmap3U8* currentSource = nullptr;
  wxString droppedFileName;
  // The preview shows the placeholder material rather than the maps (sent again when the
  // preview becomes ready).
  bool previewShowsPlaceholder = false;
  TRegenerations regenerations;
  bool normalMapPreviewFloatingPoint = true;
  TMapRegeneration regeneration{engine};
  int regenerationSerial = 0;
  // A change came while an update ran or the maps were lent.
  bool regenerationWanted = false;
  // Between PrepareFullResolutionEngine and ReleaseFullResolutionEngine.
  bool mapsLent = false;
  // The preview became ready during an update, which then uploads all four maps.
  bool uploadAllMaps = false;
  wxActivityIndicator* workIndicator = nullptr;

  wxDECLARE_EVENT_TABLE();
};
