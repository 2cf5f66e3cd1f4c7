/*
 * Builds the add and remove cursors by drawing a boxed sign onto a copy of the cross cursor's
 * picture, into both its mask and its image, before MakeCursor turns it into a cursor.
 */
#include "ui/seeds/seed_editor_cursors.h"

#include <wx/dcmemory.h>

#include "ui/canvas/canvas_pictures.h"

namespace {

// Adds a 9 x 9 black box with a white border and sign, shown with a one-pixel margin.
std::unique_ptr<wxCursor> CrossWithSign(bool plus) {
  TCursorPicture picture = CrossCursorPicture();
  // Lies below and right of the cross's centre.
  const wxRect box(20, 20, 9, 9);
  {
    // Each DC lives in its own block, so the bitmap is deselected before the next DC or MakeCursor
    // uses it.
    wxMemoryDC maskDc(picture.mask);
    maskDc.SetPen(*wxWHITE_PEN);
    maskDc.SetBrush(*wxWHITE_BRUSH);
    // Inflating by one makes the one-pixel margin around the box opaque.
    maskDc.DrawRectangle(wxRect(box).Inflate(1));
  }
  {
    wxMemoryDC imageDc(picture.image);
    imageDc.SetPen(*wxWHITE_PEN);
    imageDc.SetBrush(*wxBLACK_BRUSH);
    imageDc.DrawRectangle(box);
    const int middleX = box.x + box.width / 2;
    const int middleY = box.y + box.height / 2;
    // The minus bar through the middle row, at y 24, stops short of the border on both sides; a
    // plus adds the matching vertical bar.
    imageDc.DrawLine(box.x + 2, middleY, box.GetRight() - 1, middleY);
    if (plus) imageDc.DrawLine(middleX, box.y + 2, middleX, box.GetBottom() - 1);
  }
  return MakeCursor(picture);
}

}  // namespace

std::unique_ptr<wxCursor> MakeAddCursor() { return CrossWithSign(true); }
std::unique_ptr<wxCursor> MakeRemoveCursor() { return CrossWithSign(false); }
