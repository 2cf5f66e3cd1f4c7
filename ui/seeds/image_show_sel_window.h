// TImageShowSelWindow: the seed editor. Shows the current seed fitted into the window with its
// excluded parts black; a dragged rectangle excludes pixels (mask 0), a click in an excluded area
// includes its 4-connected region again (255). It edits its own copy of the seed's mask, which
// StoreMask writes back. Without a seed a press sends Notify(211, 0, 0).
#pragma once

#include <cstdint>
#include <memory>

#include <wx/panel.h>

#include "imaging/bitmap1.h"
#include "imaging/image_types.h"

class TBitmap3U8;
class TGenericObserver;
struct SeedRecord;
class wxBitmap;
class wxCursor;

class TImageShowSelWindow : public wxPanel {
 public:
  TImageShowSelWindow(wxWindow* parent, wxWindowID id, TGenericObserver* listener);
  ~TImageShowSelWindow() override;

  // Worked with the pointer alone, and it shows no focus: Tab passes it by.
  bool AcceptsFocusFromKeyboard() const override { return false; }

  // Shows the record's scaled image and a copy of its mask; null shows nothing.
  bool ShowSeed(SeedRecord* record);
  // Writes the edited mask into the record (an all-usable mask removes the record's mask);
  // true when the record's mask changed.
  bool StoreMask(SeedRecord* record);
  bool RebuildView();

  // A window point in image pixels, clamped to 0..w, 0..h.
  TIntPoint ViewToImage(wxPoint point) const;
  bool IsUsableAt(wxPoint point) const;
  // Includes the excluded region under the window point; false when it was usable.
  bool IncludeRegionAt(wxPoint point);

  TBitmap3U8* image = nullptr;  // the seed's scaled image, borrowed
  TBitmap1U8* mask = nullptr;
  TBitmap3U8* maskedImage = nullptr;
  wxBitmap* viewBitmap = nullptr;
  double scaleX = 1;
  double scaleY = 1;
  TGenericObserver* listener = nullptr;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t anchorX = -1;
  int32_t anchorY = -1;
  wxRect selection;  // window coordinates; none while HasSelection() is false
  wxCursor* addCursor = nullptr;
  wxCursor* removeCursor = nullptr;
  bool maskModified = true;

  bool HasSelection() const { return selection.x != kNoSelection; }

 private:
  static constexpr int32_t kNoSelection = INT32_MIN;

  void ClearSelection() { selection = wxRect(kNoSelection, 0, 0, 0); }
  // The window point clamped into the drawn image.
  wxPoint ClampToView(wxPoint point) const;
  // The mask pixel under a window point (clamped to the last row and column).
  TIntPoint MaskPixelAt(wxPoint point) const;
  bool EnsureMask();
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnButtonDown(wxMouseEvent& event);
  void OnMouseMotion(wxMouseEvent& event);
  void OnMouseUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  wxDECLARE_EVENT_TABLE();
};
