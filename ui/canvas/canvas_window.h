// TCanvasWindow: the texture tab's large scrolled view of the texture being made. It shows the
// texture at its own zoom (canvas_zoom.h), previews tiling with wrapped copies of the opposite
// edges (canvas_layout.h), lets the user drag a selection (the target of the next generation)
// and pan a tiling texture cyclically, covers the rows not yet generated, and reports pans (-2)
// and mouse zooms (-3) to its listener. The texture is borrowed; the canvas owns only what it
// draws with. Everything runs on the user-interface thread.
//
// Panning rolls the texture's pixels at most every 100 ms (refresh timer); the mask is rolled
// later, before the next generation (ApplyShiftToMask), by exactly what the texture was rolled.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include "imaging/bitmap1.h"
#include "imaging/image_types.h"
#include "ui/frame/generic_observer.h"

class TBitmap3U8;

class TCanvasWindow : public wxScrolled<wxWindow> {
 public:
  static constexpr int32_t kNoSelection = INT32_MIN;  // selection.left and .right when none
  static constexpr int32_t kNoMouse = -999999;       // lastMouseX, lastMouseY when no pan runs
  static constexpr int kRefreshTimerId = 2999;

  // hostMode 1 gives the standalone program's zoom steps and wheel (the view scrolls instead
  // of zooming); 0 the plug-in's.
  TCanvasWindow(wxWindow* parent, wxWindowID id, TGenericObserver* listener, int hostMode = 0);
  ~TCanvasWindow() override;

  // Shows the texture (or nothing); with fit, the zoom fits as if both axes tiled. A zoom kept
  // from an earlier texture is lowered to this texture's maximum.
  bool SetBitmap(TBitmap3U8* newTexture, bool fit);
  void SetTiling(bool horizontal, bool vertical);
  // Codes >= 0 are zooms, kZoomFit, kZoomBelowFit, kZoomStepIn and kZoomStepOut (with the
  // wheel power) for the plug-in; the standalone codes of canvas_zoom.h otherwise.
  bool SetZoom(int32_t code, float power);
  int32_t GetFitZoom() const;
  int32_t GetZoomState() const;
  // Rebuilds the display (re-picking the outline grey first when asked) and repaints. Hides
  // the toolkit's Refresh: plain repaints in this class call wxWindow::Refresh().
  bool Refresh(bool repickOutline);
  void ClearSelection();
  bool HasSelection() const { return selection.left != kNoSelection; }
  // True when either row changed (the owner then calls Refresh (false)).
  bool SetProgressRows(int32_t firstRow, int32_t lastRow);
  // Applies pan movement still waiting for the timer to the texture, then rolls the mask by
  // everything the texture was rolled since the last clearing call; false when a roll failed.
  bool ApplyShiftToMask(TBitmap1Core<unsigned char>* mask, bool clear);
  // Applies waiting pan movement to the texture; returns and clears `changed`.
  bool TakeChanged();

  // State; the owner reads selection and displayBitmap and sets selectionEnabled and
  // panEnabled.
  TBitmap3U8* texture = nullptr;
  std::unique_ptr<wxBitmap> displayBitmap;  // the texture at the zoom, progress cover painted in
  TGenericObserver* listener = nullptr;
  TIntRect selection{kNoSelection, 0, kNoSelection, 0};  // texture pixels
  int32_t progressFirstRow = INT32_MIN;  // rows shown uncovered during a generation
  int32_t progressLastRow = INT32_MAX;
  wxBitmap coverPattern;
  bool selectionEnabled = true;
  bool panEnabled = true;
  int32_t zoom = 0x40000;
  int32_t maxZoom = 0x40000;
  bool tiledH = false, tiledV = false;
  int32_t displayW = 0, displayH = 0;
  int32_t marginX = 0, marginY = 0;
  int32_t virtualW = 0, virtualH = 0;
  int32_t originX = 0, originY = 0;
  int32_t anchorX = -1, anchorY = -1;          // texture point where a selection drag began
  int32_t autoScrollX = -1, autoScrollY = -1;  // texture point to bring into view
  int32_t lastMouseX = kNoMouse, lastMouseY = kNoMouse;
  int32_t pendingShiftX = 0, pendingShiftY = 0;  // display pixels not yet rolled into the texture
  int32_t maskShiftX = 0, maskShiftY = 0;        // texture pixels rolled but not yet into the mask
  uint8_t outlineGrey = 120;
  bool changed = false;  // a pan changed the texture's pixels since the owner last asked
  std::unique_ptr<wxCursor> crossCursor, handCursor;

 private:
  void LayoutCanvas();
  bool RebuildDisplay();
  void ScrollToUnits(int x, int y);
  // Rolls the texture by a display shift; true when it moved.
  bool ShiftTexture(int32_t dx, int32_t dy);
  void ApplyPendingShift();
  bool AutoScrollTo(int32_t x, int32_t y);
  bool HandlePanDrag(wxMouseEvent& event);
  TIntPoint TexturePointAt(wxPoint windowPoint) const;
  void NotifyListener(intptr_t code);

  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnRefreshTimer(wxTimerEvent& event);
  void OnMouseDown(wxMouseEvent& event);
  void OnMouseUp(wxMouseEvent& event);
  void OnDoubleClick(wxMouseEvent& event);
  void OnMouseMotion(wxMouseEvent& event);
  void OnMouseWheel(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnMouseEnter(wxMouseEvent& event);

  wxTimer refreshTimer;
  int hostMode = 0;
};
