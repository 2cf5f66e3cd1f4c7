#pragma once
// A button that acts on the press: the left-button press sends Notify(own id,
// kNotifyButtonDown, 0) to the observer and is swallowed, so the native button never sees it and
// never produces a click command.

#include <wx/button.h>

#include "ui/frame/generic_observer.h"

class TPressButton : public wxButton {
 public:
  TPressButton(TGenericObserver* observer, wxWindow* parent, wxWindowID id, const wxString& label,
               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = 0, const wxValidator& validator = wxDefaultValidator,
               const wxString& name = wxButtonNameStr);
  ~TPressButton() override;

 private:
  void OnLeftDown(wxMouseEvent& event);

  TGenericObserver* observer;

  wxDECLARE_EVENT_TABLE();
};
