#pragma once
// A button that repeats while held: the press sends Notify(own id, kNotifyButtonDown, 0) at once
// and again every `repeatInterval` milliseconds until the button is released, the pointer leaves
// it or the mouse capture is lost. The press is passed on, so the native button shows itself
// pressed.

#include <wx/button.h>
#include <wx/timer.h>

#include "ui/frame/generic_observer.h"

class TPressButtonRepeater : public wxButton {
 public:
  static constexpr int kRepeatTimerId = 17516;

  TPressButtonRepeater(TGenericObserver* observer, int repeatInterval, wxWindow* parent,
                       wxWindowID id, const wxString& label,
                       const wxPoint& position = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = 0,
                       const wxValidator& validator = wxDefaultValidator,
                       const wxString& name = wxButtonNameStr);
  ~TPressButtonRepeater() override;

  bool IsRepeating() const { return repeatTimer.IsRunning(); }

 private:
  void OnLeftDown(wxMouseEvent& event);
  void OnRepeatTimer(wxTimerEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void StopRepeat(wxMouseEvent& event);
  void StopRepeat(wxMouseCaptureLostEvent& event);
  void SendButtonDown();

  TGenericObserver* observer;
  int repeatInterval;
  wxTimer repeatTimer;

  wxDECLARE_EVENT_TABLE();
};
