// TImagePanZoomWindow: shows one material map, scaled between fitting the window and
// 100 %, centred when smaller than the window and pannable by dragging when larger.
//
// Zooms and view-state fractions are fixed point: 0x40000 is 100 % (or the whole way).
// An 8-pixel margin surrounds the image: the fit zoom leaves 8 pixels on every side, and
// a larger image never scrolls more than 8 pixels past either end. The map is borrowed
// and must stay valid while shown; it is rescaled once per zoom change, never per paint.
#pragma once

#include <memory>

#include <wx/cursor.h>
#include <wx/panel.h>
#include <wx/timer.h>

class TBitmap3U8;
class wxBitmap;

class TImagePanZoomWindow : public wxPanel {
 public:
  static constexpr int kFullZoom = 0x40000;
  static constexpr int kMargin = 8;
  static constexpr int kPanTimerId = 29347;
  // SetZoom codes besides a fraction (0 upwards) and kFullZoom.
  static constexpr int kZoomFit = -1;
  static constexpr int kZoomIn = -10000;
  static constexpr int kZoomOut = -10;

  TImagePanZoomWindow(wxWindowID id, wxWindow* parent);
  ~TImagePanZoomWindow() override;

  // Null shows nothing. False when the map could not be scaled (the old picture stays).
  bool SetImage(const TBitmap3U8* image);
  // The next image is fitted to the window.
  void SetFitMode();
  int GetFitZoom() const;
  // The anchor (client pixels, both or neither) stays over the same image point; without
  // one the client centre does. power scales the zoom-in and zoom-out steps.
  bool SetZoom(int code, const int* anchorX, const int* anchorY, float power);
  // A scroll fraction of -1 marks an axis whose position cannot be expressed.
  void GetViewState(int& zoomFraction, int& scrollX, int& scrollY) const;
  void SetViewState(int zoomFraction, int scrollX, int scrollY);

  int GetZoom() const { return zoom_; }
  bool IsFitMode() const { return fitMode_; }
  bool IsDragging() const { return dragStartX_ != -1; }
  wxPoint GetImageOffset() const { return wxPoint(offsetX_, offsetY_); }
  wxSize GetBitmapSize() const { return wxSize(bitmapWidth_, bitmapHeight_); }

 private:
  static constexpr int kUnset = -999999;

  bool RebuildDisplayBitmap();
  void ClampOffsets();
  void ScrollView(int dx, int dy);
  void DragStep(const wxMouseEvent& event);

  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnPanTimer(wxTimerEvent& event);
  void OnButtonDown(wxMouseEvent& event);
  void OnButtonUp(wxMouseEvent& event);
  void OnLeftDClick(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnMouseWheel(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnEnterWindow(wxMouseEvent& event);
  void OnLeaveWindow(wxMouseEvent& event);

  const TBitmap3U8* image_ = nullptr;
  wxBitmap* displayBitmap_ = nullptr;
  int offsetX_ = 0;
  int offsetY_ = 0;
  int bitmapWidth_ = 0;
  int bitmapHeight_ = 0;
  int dragStartX_ = -1;
  int dragStartY_ = -1;
  int lastX_ = kUnset;
  int lastY_ = kUnset;
  int pendingPanX_ = 0;
  int pendingPanY_ = 0;
  bool fitMode_ = true;
  int zoom_ = kFullZoom;
  std::unique_ptr<wxCursor> openHandCursor_;
  std::unique_ptr<wxCursor> closedHandCursor_;
  wxTimer panTimer_;

  wxDECLARE_EVENT_TABLE();
};
