/*
 * A static text label that hands each left mouse press to its observer as a label-clicked
 * notification, carrying the label's window id.
 */
#include "ui/frame/clickable_static_text.h"

wxBEGIN_EVENT_TABLE(TClickableStaticText, wxStaticText)
  EVT_LEFT_DOWN(TClickableStaticText::OnLeftDown)
wxEND_EVENT_TABLE()

TClickableStaticText::TClickableStaticText(TGenericObserver* observer, wxWindow* parent,
                                           wxWindowID id, const wxString& label,
                                           const wxPoint& position, const wxSize& size,
                                           long style, const wxString& name)
    : wxStaticText(parent, id, label, position, size, style, name), observer(observer) {}

void TClickableStaticText::OnLeftDown(wxMouseEvent&) {
  // With no observer the press is simply dropped; the event is never skipped, so no other handler
  // sees it.
  if (observer != nullptr) observer->Notify(GetId(), kNotifyLabelClicked, 0);
}
