// TMainPanel: the shell both front ends put into their top-level window (the plug-in's dialog,
// the standalone frame). It owns the processing context and its worker pool, starts the image
// library and the settings object, holds the texture, and shows the two tabs ("Texture", id
// 9950; "3D Material", id 9951) in a notebook. It answers the tabs' notifications, hands the
// texture to the 3D tab when the user leaves a changed texture tab, keeps the two tilings in
// step, and runs the close sequence. Its file operations (texture and maps to and from files
// and the clipboard, asking before work is lost) are in main_panel_files.cpp.
//
// Host mode 0 is the plug-in (the caller's texture pair, settings key "Quiltora2"), 1 the
// standalone program (a texture of its own, settings key "QuiltoraApp2"). User-interface
// thread only.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/string.h>

#include "imaging/image_mask_pair.h"
#include "synthesis/processing_context.h"
#include "ui/frame/generic_observer.h"

class TPlugPanel;
class TThreeDPanel;
class wxBookCtrlEvent;
class wxBoxSizer;
class wxNotebook;

// The state the standalone frame's menu items follow, read on each update-UI event.
struct TMenuState {
  bool generating;
  bool noSeed;
  bool undo;  // this and the five below: the texture tab's button of that name is enabled
  bool redo;
  bool zoomActual;
  bool zoomIn;
  bool zoomOut;
  bool zoomFit;
  bool clipboardHasBitmap;
  bool renderRelief;  // the 3D tab's render check boxes
  bool renderDiffuse;
  bool renderSpecular;
};

// Asks for a new texture's size (in: the proposed size, out: the chosen one); false when
// cancelled.
using TAskTextureSize = std::function<bool(wxWindow* parent, uint32_t& width, uint32_t& height)>;

// The panel fills its top-level parent's client area. That window's minimum is the notebook's,
// within the work area of its display: on a display too small for the notebook the panel scrolls
// it, laid out no smaller than its minimum.
class TMainPanel : public wxScrolled<wxPanel>, public TGenericObserver {
 public:
  static constexpr int kNotebookId = 200;

  // `pair` is the plug-in's texture (borrowed), or null for a texture of the panel's own.
  TMainPanel(TImageMaskPair* pair, wxWindow* parent, const wxSize& size, int hostMode);
  ~TMainPanel() override;

  void Notify(intptr_t senderId, intptr_t code, intptr_t extra) override;
  // Neither lays anything out at a size the toolkit passes through while a window manager shows
  // the window (IsPassingSize): there the tabs' sashes would move and the scroll bars get less
  // than no room.
  bool Layout() override;
  void AdjustScrollbars() override;
  // The view moves only when the user scrolls it, never to a child that takes the focus.
  bool ShouldScrollToChildOnFocus(wxWindow*) override { return false; }

  // The close sequence: ends a running generation as a user abort, asks to save, lets both
  // tabs store their settings, writes the panel's own keys and the window geometry. False
  // when the window must stay open (the preview then runs on).
  bool SaveSettings(bool done);
  void UpdateTitle(uint32_t width, uint32_t height);
  void HandTextureTo3DTab();
  void Refresh3DTabTexture();
  void UpdateModified();
  void ShowOptions();

  // ---- File operations (main_panel_files.cpp) -----------------------------------------
  // Replaces the texture (null pixels: a new placeholder texture). False when the size is
  // refused, memory runs out (the old texture stays), a generation runs, or the tab refuses it.
  bool SetTexture(const uint8_t* pixels, uint32_t width, uint32_t height, int32_t step);
  // False when the file cannot be loaded; *loadResult (may be null) then gets the load result.
  bool LoadTextureFile(const wxString& path, int* loadResult = nullptr);
  void LoadTexture(const wxString& path);
  // Each reports whether it saved (a cancelled dialog, a refused overwrite or a failed write
  // count as not saved).
  bool SaveTexture(bool saveAs);
  bool SaveMaps(int maps, bool ask);
  void CopyTexture();
  void CopyMap(int mapIndex);
  bool AskToSave();

  // ---- Used by the standalone frame's menus (SelectTab here, the rest main_panel_menus.cpp)
  void SelectTab(int page);
  void SelectMapPage(int page);
  // Asks to save, asks for the size (starting from "LastCanvasWidth"/"LastCanvasHeight"),
  // makes a placeholder texture and stores the size only when that worked.
  void NewTexture(const TAskTextureSize& askSize);
  bool SetTextureFromImage(const uint8_t* pixels, uint32_t width, uint32_t height, int32_t step);
  void PasteTexture();
  // 0 Normals+Displacement, 1 Specular, 2 Diffuse.
  void ToggleRenderMode(int which);
  void Reset3DPreview();
  void ShowHelpContents();
  void ShowQuickHelp();
  void ShowAbout();
  TMenuState GetMenuState() const;

  TPlugPanel* GetTextureTab() const { return textureTab; }
  TThreeDPanel* GetMaterialTab() const { return materialTab; }
  wxNotebook* GetNotebook() const { return notebook; }
  TImageMaskPair* GetTexturePair() const { return texture; }
  int GetHostMode() const { return hostMode; }
  const wxString& GetTextureFilePath() const { return textureFilePath; }
  TProcessingContext& GetContext() { return context; }

 private:
  void ReadSettings();
  void CreateStartTexture();
  void BuildNotebook(const wxSize& size);
  // Records the size the notebook needs to show both tabs whole, and makes the parent no smaller
  // (a top-level parent smaller than that grows, staying on its display).
  void SetParentMinimumSize();
  // The notebook's minimum plus what the parent has around the panel, for a top-level parent
  // no larger than the work area of its display.
  wxSize ParentMinimumSize(const wxWindow& parent, const wxSize& around) const;
  // The panel smaller than its top-level parent's client area, or that parent smaller than its
  // minimum: sizes (from 1 x 1 on) that the toolkit passes through while a window manager shows
  // the window.
  bool IsPassingSize() const;
  void OnSize(wxSizeEvent& event);
  void OnOkCancel(wxCommandEvent& event);
  void OnPageChanging(wxBookCtrlEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);
  bool IsGenerating() const;
  // The normal map as saved and copied: flipped by the axis settings into `scratch` when they
  // ask for it. Null when the copy cannot be made.
  TBitmap3U8* NormalMapForExport(TBitmap3U8* map, TBitmap3U8& scratch) const;
  bool PutImageOnClipboard(const TBitmap3U8& image);

  TProcessingContext context;
  int hostMode;
  TImageMaskPair* texture;
  TImageMaskPair ownTexture;
  wxString textureFilePath;
  int32_t textureFileFormat = 255;
  wxString mapsFilePath;
  int32_t mapsFileFormat = 255;
  int jpegQuality = 95;
  bool normalAxisDown = true;
  bool normalAxisRight = true;
  wxString mapSuffixes[4];  // diffuse, normal, displacement, specular
  int maxVisualizationAreaMP = 4;
  bool normalMapPreviewFloatingPoint = false;  // standalone only
  bool antiAlias3DPreview = true;
  TPlugPanel* textureTab = nullptr;
  TThreeDPanel* materialTab = nullptr;
  wxBoxSizer* sizer = nullptr;
  wxNotebook* notebook = nullptr;
  wxSize minimumSize;  // the notebook's, to show both tabs whole
  bool freeImageStarted = false;
};
