/*
 * Notifies the observer on the press and then again every repeatInterval milliseconds from a
 * continuous timer, until release, capture loss or the pointer leaving stops it. Unlike
 * TPressButton, the mouse handlers call Skip, so the native button still gets these events.
 */
#include "ui/frame/press_button_repeater.h"

wxBEGIN_EVENT_TABLE(TPressButtonRepeater, wxButton)
  EVT_LEFT_DOWN(TPressButtonRepeater::OnLeftDown)
  EVT_TIMER(TPressButtonRepeater::kRepeatTimerId, TPressButtonRepeater::OnRepeatTimer)
  EVT_LEFT_UP(TPressButtonRepeater::OnLeftUp)
  EVT_MOUSE_CAPTURE_LOST(TPressButtonRepeater::StopRepeat)
  EVT_LEAVE_WINDOW(TPressButtonRepeater::StopRepeat)
wxEND_EVENT_TABLE()

TPressButtonRepeater::TPressButtonRepeater(TGenericObserver* observer, int repeatInterval,
                                           wxWindow* parent, wxWindowID id, const wxString& label,
                                           const wxPoint& position, const wxSize& size, long style,
                                           const wxValidator& validator, const wxString& name)
    : wxButton(parent, id, label, position, size, style, validator, name),
      observer(observer),
      repeatInterval(repeatInterval),
      repeatTimer(this, kRepeatTimerId) {}

TPressButtonRepeater::~TPressButtonRepeater() = default;

void TPressButtonRepeater::SendButtonDown() {
  if (observer != nullptr) observer->Notify(GetId(), kNotifyButtonDown, 0);
}

void TPressButtonRepeater::OnLeftDown(wxMouseEvent& event) {
  SendButtonDown();
  // The first repeat comes one interval after the immediate notification; leaving and re-entering
  // while held does not restart the timer, since only a new press starts it.
  repeatTimer.Start(repeatInterval, wxTIMER_CONTINUOUS);
  event.Skip();
}

// Every repeat is the same notification as the press.
void TPressButtonRepeater::OnRepeatTimer(wxTimerEvent&) { SendButtonDown(); }

void TPressButtonRepeater::OnLeftUp(wxMouseEvent& event) {
  repeatTimer.Stop();
  event.Skip();
}

void TPressButtonRepeater::StopRepeat(wxMouseEvent& event) {
  repeatTimer.Stop();
  event.Skip();  // the native button still needs to know the pointer left
}

void TPressButtonRepeater::StopRepeat(wxMouseCaptureLostEvent&) { repeatTimer.Stop(); }
