// TGridSelectWindow: the pattern-grid dialog's picture of the seed with the repeat grid drawn
// over it; dragging picks a new cell. Rectangles are in image pixels; a cell extent of
// 0 .. size + 1 on an axis means the image does not repeat along it.
#pragma once

#include <cstdint>

#include <wx/panel.h>

class TBitmap3U8;
class TGenericObserver;
class wxBitmap;
class wxCursor;

struct TGridRect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

// The cell of a drag from (sx, sy) to (x, y) in view pixels over a vw x vh view of a w x h
// image; a drag across the whole view on an axis gives 0 .. size + 1 there.
TGridRect CellFromDrag(int sx, int sy, int x, int y, int vw, int vh, uint32_t w, uint32_t h);

// The cell's width and height in view pixels over a vw x vh view of a w x h image, to a
// thousandth of a pixel: the scalings there and back leave a cell dragged over 17 view pixels
// at 15.999999 or 16.000001, by the image's shape.
void CellViewSize(const TGridRect& cell, int vw, int vh, uint32_t w, uint32_t h, float& cw, float& ch);

// True when the cell has an empty axis or does not fit the w x h image (rounded half away
// from zero): no grid to show, so the hint is.
bool CellNeedsHint(const TGridRect& cell, uint32_t w, uint32_t h);

class TGridSelectWindow : public wxPanel {
 public:
  TGridSelectWindow(TBitmap3U8* image, const TGridRect& cell, TGenericObserver* listener, wxWindow* parent,
                    wxWindowID id, int side);
  ~TGridSelectWindow() override;

  bool RebuildView();
  void SetCellFromDrag(int x, int y);
  wxSize GetViewSize() const;

  TGridRect cell;
  TGenericObserver* listener = nullptr;
  wxCursor* cursor = nullptr;
  TBitmap3U8* image = nullptr;
  wxBitmap* viewBitmap = nullptr;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t dragX = -1;
  int32_t dragY = -1;
  uint8_t gridGrey = 208;
  bool showHint = false;

 private:
  // The window point relative to the offset, clamped to 0 .. view size + 1.
  wxPoint ClampToView(wxPoint point) const;
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMouseDown(wxMouseEvent& event);
  void OnMouseMotion(wxMouseEvent& event);
  void OnMouseUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  wxDECLARE_EVENT_TABLE();
};
