#pragma once
// A label that reports a left click as Notify(own id, kNotifyLabelClicked, 0); the click is not
// passed on. The tabs reset the setting that the label names.

#include <wx/stattext.h>

#include "ui/frame/generic_observer.h"

class TClickableStaticText : public wxStaticText {
 public:
  TClickableStaticText(TGenericObserver* observer, wxWindow* parent, wxWindowID id,
                       const wxString& label, const wxPoint& position = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = 0,
                       const wxString& name = wxStaticTextNameStr);

 private:
  void OnLeftDown(wxMouseEvent& event);

  TGenericObserver* observer;

  wxDECLARE_EVENT_TABLE();
};
