// TImageListWindow: the horizontal strip of seed thumbnails. It borrows each seed's image and
// owns only the thumbnails; clicks go to the owner as Notify(210, index or -1, previous current).
#pragma once

#include <cstdint>

#include <wx/scrolwin.h>

#include "synthesis/grow_array.h"

class TBitmap3;
class TGenericObserver;
class wxBitmap;

// Sizes of the strip from the requested side s and the horizontal scroll-bar height b.
struct TImageListSizes {
  int32_t side;       // minimum window width and height
  int32_t gap;        // g: space between and around thumbnails
  int32_t thumbH;
  int32_t maxThumbW;
  int32_t stripH;
};

// b below 1 counts as 18; when 2g >= s, s becomes (2b + g) * 2.
TImageListSizes CalcImageListSizes(int32_t requested, int32_t scrollBarHeight);

class TImageListWindow : public wxScrolledWindow {
 public:
  struct Item {
    TBitmap3* image;       // borrowed
    wxBitmap* thumbnail;   // owned
  };

  // requested: the side the owner asks for (90); the scroll-bar height comes from the system.
  TImageListWindow(wxWindow* parent, wxWindowID id, TGenericObserver* listener, int requested);
  ~TImageListWindow() override;

  // Worked with the pointer alone, and it shows no focus: Tab passes it by.
  bool AcceptsFocusFromKeyboard() const override { return false; }

  // Inserts at index (negative or past the end: at the end); the index used, or -1 when the
  // item array cannot grow (nothing changed). Neither selects nor repaints.
  int AddThumbnail(TBitmap3* image, int index);
  bool ReplaceThumbnail(TBitmap3* image, int index, bool scroll);
  bool Select(int index, bool scroll);
  bool RemoveItem(int index);
  bool ScrollToItem(int index);
  // Item under strip x (unscrolled), -1 for none.
  int HitTest(int x) const;

  // Left edge of item i in strip coordinates.
  int ItemLeft(int index) const;
  int GetItemCount() const { return static_cast<int>(items.count); }
  const wxBitmap* GetThumbnail(int index) const { return items[index].thumbnail; }

  TGrowArray<Item> items{48};
  int32_t gapX = 0;
  int32_t gapY = 0;
  int32_t maxThumbW = 0;
  int32_t thumbH = 0;
  int32_t totalW = 0;
  int32_t stripH = 0;
  int32_t current = -1;
  TGenericObserver* listener = nullptr;

 private:
  wxBitmap* MakeThumbnail(const TBitmap3& image) const;
  void UpdateStrip();
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnButtonDown(wxMouseEvent& event);

  wxDECLARE_EVENT_TABLE();
};
