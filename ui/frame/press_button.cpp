/*
 * Forwards each left-button press to the observer with the button's id; the handler never calls
 * Skip, and with a null observer a press does nothing.
 */
#include "ui/frame/press_button.h"

wxBEGIN_EVENT_TABLE(TPressButton, wxButton)
  EVT_LEFT_DOWN(TPressButton::OnLeftDown)
wxEND_EVENT_TABLE()

TPressButton::TPressButton(TGenericObserver* observer, wxWindow* parent, wxWindowID id,
                           const wxString& label, const wxPoint& position, const wxSize& size,
                           long style, const wxValidator& validator, const wxString& name)
    : wxButton(parent, id, label, position, size, style, validator, name), observer(observer) {}

TPressButton::~TPressButton() = default;

void TPressButton::OnLeftDown(wxMouseEvent&) {
  if (observer != nullptr) observer->Notify(GetId(), kNotifyButtonDown, 0);
}
