// TPatternGridDialog: the modal dialog in which the user confirms, draws or rejects the repeat
// grid of a seed. Ends with 5100 ("Use This Pattern Grid": gridRect is the picked cell; "Image
// Has No Pattern": gridRect is all zero) or 5101 (Cancel, Escape, the close box). Every ending
// stores the auto-show choice and the dialog's geometry under "PatternGrid".
#pragma once

#include <cstdint>

#include <wx/animate.h>
#include <wx/dialog.h>

#include "ui/frame/generic_observer.h"
#include "ui/seeds/grid_select_window.h"

class TBitmap3U8;
class wxButton;
class wxChoice;

class TPatternGridDialog : public wxDialog, public TGenericObserver {
 public:
  // image: the seed's processed image; autoShow: 0 never, 1 when no pattern was detected, 2 always.
  TPatternGridDialog(TBitmap3U8* image, const TGridRect& gridRect, const TGridRect& detectedRect, int autoShow,
                     wxWindow* parent);
  ~TPatternGridDialog() override;

  void EndModal(int returnCode) override;
  void Notify(intptr_t, intptr_t, intptr_t) override {}

  TGridRect gridRect;
  int32_t autoShow = 0;
  TGridRect detectedRect;
  wxAnimation animation;
  wxAnimationCtrl* animationCtrl = nullptr;
  TGridSelectWindow* gridWindow = nullptr;
  wxChoice* autoShowChoice = nullptr;
  wxButton* useButton = nullptr;
  wxButton* noPatternButton = nullptr;
  wxButton* resetButton = nullptr;

 private:
  void OnResetGrid(wxCommandEvent& event);
  void OnUseOrNoPattern(wxCommandEvent& event);
  void OnCloseDialogCancel(wxCloseEvent& event);

  wxDECLARE_EVENT_TABLE();
};
