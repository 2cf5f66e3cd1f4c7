// TQuadWindow: the straighten dialog's editor. Shows the original image with four draggable
// corners (top-left, top-right, bottom-left, bottom-right, in image pixels) while the pointer is
// inside and Shift is up, else the straightened preview. Tells its listener which view it shows
// (Notify(id, 1, 0) original, (id, 0, 0) preview) and (id, -1, 0) when Escape is released.
#pragma once

#include <cstdint>

#include <wx/panel.h>

#include "imaging/image_types.h"

class TBitmap3U8;
class TGenericObserver;
class wxBitmap;
class wxCursor;

struct TQuad {
  TIntPoint corner[4];
};

// The quad of a w x h image that needs no straightening: (0, 0), (w, 0), (0, h), (w, h).
TQuad WholeImageQuad(uint32_t w, uint32_t h);
bool SameQuad(const TQuad& a, const TQuad& b);
// Index of the corner nearest to p (squared distance); the earlier one on a tie.
int NearestCorner(const TQuad& quad, TIntPoint p);

// Maps between image pixels and a view of viewW x viewH drawn at (viewX, viewY), clamped to the
// view and to 0 .. w, 0 .. h.
struct TQuadViewMapping {
  int32_t viewX, viewY, viewW, viewH;
  uint32_t w, h;
  wxPoint ImageToView(TIntPoint p) const;
  TIntPoint ViewToImage(wxPoint p) const;
};

class TQuadWindow : public wxPanel {
 public:
  TQuadWindow(TBitmap3U8* image, const TQuad& quad, TGenericObserver* listener, wxWindow* parent, wxWindowID id,
              int side);
  ~TQuadWindow() override;

  void ResetQuad(const TQuad& newQuad);
  bool RebuildViews();
  bool UpdateMode();
  TQuadViewMapping Mapping() const;

  TQuad quad;
  TGenericObserver* listener = nullptr;
  wxCursor* cursor = nullptr;
  TBitmap3U8* image = nullptr;
  wxBitmap* originalView = nullptr;
  TBitmap3U8* previewBuffer = nullptr;
  wxBitmap* previewView = nullptr;
  bool showOriginal = true;
  bool previewDirty = true;
  bool untouched = false;
  bool pointerInside = false;
  int32_t viewX = 0, viewY = 0, viewW = 0, viewH = 0;
  int32_t previewX = 0, previewY = 0, previewW = 0, previewH = 0;
  int32_t dragCorner = -1;
  uint8_t handleFill = 208;
  uint8_t handleOutline = 32;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMouseDown(wxMouseEvent& event);
  void OnMouseMotion(wxMouseEvent& event);
  void OnMouseUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnMouseEnter(wxMouseEvent& event);
  void OnMouseLeave(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);

  wxDECLARE_EVENT_TABLE();
};
