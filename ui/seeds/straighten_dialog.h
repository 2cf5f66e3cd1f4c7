// TStraightenDialog: the modal dialog in which the user moves four corner points onto a
// quadrilateral of the seed that is to become its straightened, rectangular picture. Ends with
// 5100 (Apply: quad is the edited quad) or 5101 (Cancel, the close box, Escape); every ending
// stores the auto-show choice and the dialog's geometry under "Straighten".
#pragma once

#include <cstdint>

#include <wx/animate.h>
#include <wx/dialog.h>

#include "ui/frame/generic_observer.h"
#include "ui/seeds/quad_window.h"

class TBitmap3U8;
class wxChoice;
class wxStaticText;

class TStraightenDialog : public wxDialog, public TGenericObserver {
 public:
  // autoShow: 0 never, 1 on every seed added.
  TStraightenDialog(TBitmap3U8* image, const TQuad& quad, const TQuad& detectedQuad, int autoShow, wxWindow* parent);
  ~TStraightenDialog() override;

  void EndModal(int returnCode) override;
  // From the quad window: -1 ends with 5101; 0 and 1 name the view shown.
  void Notify(intptr_t senderId, intptr_t code, intptr_t extra) override;

  TQuad quad;
  int32_t autoShow = 0;
  TQuad detectedQuad;
  wxAnimation animation;
  wxAnimationCtrl* animationCtrl = nullptr;
  TQuadWindow* quadWindow = nullptr;
  wxChoice* autoShowChoice = nullptr;
  wxStaticText* modeLabel = nullptr;

 private:
  void OnResetQuad(wxCommandEvent& event);
  void OnApply(wxCommandEvent& event);
  void OnCloseDialogCancel(wxCloseEvent& event);

  wxDECLARE_EVENT_TABLE();
};
