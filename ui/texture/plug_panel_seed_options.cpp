// TPlugPanel: the seed option controls (scale sliders and lock, snap, equalize, symmetry),
// their delayed application, and the straighten and pattern-grid dialogs.

#include <cmath>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include "imaging/utilities.h"
#include "seed_analysis/seed_repeat.h"
#include "ui/frame/clickable_static_text.h"
#include "ui/frame/slider_float.h"
#include "ui/seeds/image_list_window.h"
#include "ui/seeds/image_show_sel_window.h"
#include "ui/seeds/pattern_grid_dialog.h"
#include "ui/texture/plug_panel.h"
#include "ui/seeds/quad_window.h"
#include "ui/texture/seed_option_values.h"
#include "ui/seeds/straighten_dialog.h"

namespace {

// Delay before option changes other than slider drags are applied to the seed.
constexpr int kOptionDelayMs = 50;
// A drag restarts the timer, so the seed is rebuilt only after the slider has rested this long.
constexpr int kScaleDelayMs = 700;
// Shorter wait used while the seed snaps its scale to its pattern.
constexpr int kSnappedScaleDelayMs = 400;
// Pixel cap for an equalized preview in the straighten dialog. Larger pictures are shown
// unequalized.
constexpr uint32_t kMaxEqualizedPreviewPixels = 3145728;
// Label colour of the pattern button while the seed still needs its grid edited.
const wxColour kNeedsGridColour(255, 126, 0);

// Enables and repaints only on a real change of state, which saves a repaint per control each time
// options are shown.
void SetEnabled(wxWindow* control, bool enabled) {
  if (control->IsEnabled() == enabled) return;
  control->Enable(enabled);
  control->Refresh();
}

// A repeat rectangle for the dialog: an empty axis becomes the whole seed, 0 to size + 1.
TGridRect DialogGridRect(float left, float top, float right, float bottom, uint32_t width, uint32_t height) {
  TGridRect rect{left, top, right, bottom};
  // For example, left 5 and right 5 on a 300-wide seed become 0 and 301.
  if (std::fabs(rect.right - rect.left) <= kFloatEpsilon) {
    rect.left = 0;
    rect.right = static_cast<float>(width + 1);
  }
  if (std::fabs(rect.bottom - rect.top) <= kFloatEpsilon) {
    rect.top = 0;
    rect.bottom = static_cast<float>(height + 1);
  }
  return rect;
}

}  // namespace

// ---- Controls and seed fields -----------------------------------------------------------------

void TPlugPanel::StoreSeedOptions(SeedRecord& seed) {
  // Slider positions are converted to scale percentages, the reverse of ShowSeedOptions.
  seed.HScale = SliderToScalePercent(widthSlider->GetFloatValue());
  seed.VScale = SliderToScalePercent(heightSlider->GetFloatValue());
  seed.ScaleLocked = scaleLocked;
  seed.ScaleSnap = snapBox->GetValue();
  // Locked without snap forces equal scales. With snap, the vertical scale may differ after
  // snapping.
  if (seed.ScaleLocked && !seed.ScaleSnap) seed.VScale = seed.HScale;
  seed.YBalance = lightBox->GetValue();
  seed.CCBalance = colourBox->GetValue();
  seed.FlipMask =
      FlipMaskFromBoxes(symmetryHorizontal->GetValue(), symmetryVertical->GetValue(), symmetry180->GetValue());
}

void TPlugPanel::ShowSeedOptions(SeedRecord* seed) {
  if (seed != nullptr) {
    // Snap and the pattern state text make sense only for a seed with a repeat axis, so only then
    // are they enabled.
    const bool pattern = HasRepeatAxis(*seed);
    wxWindow* enabled[] = {lightBox,        colourBox,       straightenButton, patternButton,    widthSlider,
                           heightSlider,    lockButton,      symmetryHorizontal, symmetryVertical, symmetry180,
                           equalizeLabel,   straightenLabel, patternLabel,     seedScaleLabel,   widthLabel,
                           heightLabel,     widthValue,      heightValue,      symmetryLabel};
    for (wxWindow* control : enabled) SetEnabled(control, true);
    SetEnabled(snapBox, pattern);
    SetEnabled(patternState, pattern);
    widthSlider->SetFloatValue(ScalePercentToSlider(seed->HScale));
    heightSlider->SetFloatValue(ScalePercentToSlider(seed->VScale));
    scaleLocked = seed->ScaleLocked;
    snapBox->SetValue(seed->ScaleSnap);
    UpdatePatternLabel(seed);
    lightBox->SetValue(seed->YBalance);
    colourBox->SetValue(seed->CCBalance);
    symmetryHorizontal->SetValue((seed->FlipMask & kFlipHorizontal) != 0);
    symmetryVertical->SetValue((seed->FlipMask & kFlipVertical) != 0);
    symmetry180->SetValue((seed->FlipMask & kFlipRotate180) != 0);
    UpdatePatternButton(seed->needsGrid);
  } else {
    // With no seed, the controls are disabled and show defaults: 100% scale, locked, every box
    // unchecked.
    DisableSeedControls();
    widthSlider->SetFloatValue(kScaleSliderHundred);
    heightSlider->SetFloatValue(kScaleSliderHundred);
    scaleLocked = true;
    for (wxCheckBox* box : {snapBox, lightBox, colourBox, symmetryHorizontal, symmetryVertical, symmetry180}) {
      box->SetValue(false);
    }
    UpdatePatternLabel(nullptr);
    UpdatePatternButton(false);
  }
  UpdateScaleLabels();
  ShowLockFace();
}

void TPlugPanel::ShowLockFace() {
  // A missing bitmap leaves the button's face unchanged.
  wxBitmap* face = scaleLocked ? lockedBitmap : unlockedBitmap;
  if (face != nullptr) lockButton->SetBitmapLabel(*face);
}

void TPlugPanel::UpdateScaleLabels() {
  widthValue->SetLabel(ScaleLabelText(widthSlider->GetFloatValue()));
  heightValue->SetLabel(ScaleLabelText(heightSlider->GetFloatValue()));
}

void TPlugPanel::UpdatePatternButton(bool needsGrid) {
  patternButton->SetLabel(needsGrid ? "Click to Edit!!!" : "Click to Edit");
  // Without the warning the toolkit's own text colour, which greys the label while disabled
  // (a colour set explicitly would be drawn on a disabled button too).
  patternButton->SetForegroundColour(needsGrid ? kNeedsGridColour : wxNullColour);
}

void TPlugPanel::UpdatePatternLabel(const SeedRecord* seed) {
  const wxString text = PatternStateText(seed);
  // The label is replaced only when its text differs, to avoid a relayout on each call.
  if (patternState->GetLabel() != text) patternState->SetLabel(text);
}

// ---- Scale, snapping and refresh -------------------------------------------------------------

void TPlugPanel::SnapSeedScale(SeedRecord& seed, bool updateControls) {
  const bool pattern = HasRepeatAxis(seed);
  // Snapping applies only with snap on and a repeat axis. Otherwise the seed's scales are left
  // alone.
  if (seed.ScaleSnap && pattern) {
    float h;
    float v;
    SnapSeedScaleToPattern(*this, h, v, seed.HScale, seed.VScale, kMinSeedScale, kMaxSeedScale, seed,
                           seed.straightened->GetWidth(), seed.straightened->GetHeight(), texture->GetWidth(),
                           texture->GetHeight());
    // The near-equality check keeps float noise from re-showing every control.
    const bool changed = !FloatNearlyEqual(h, seed.HScale) || !FloatNearlyEqual(v, seed.VScale);
    seed.HScale = h;
    seed.VScale = v;
    if (updateControls && changed) ShowSeedOptions(&seed);
  }
  // The enable state of snap follows the pattern on every call, even when nothing was snapped.
  if (updateControls) {
    SetEnabled(snapBox, pattern);
    SetEnabled(patternState, pattern);
    UpdatePatternLabel(&seed);
  }
}

void TPlugPanel::RefreshSeed(SeedRecord& seed) {
  // The mask is read back from the editor before PrepareSeed rebuilds the seed, so brush edits
  // survive. The thumbnail is replaced last from the newly scaled image.
  seedEditor->StoreMask(&seed);
  SnapSeedScale(seed, true);
  PrepareSeed(seed);
  seedEditor->ShowSeed(&seed);
  seedList->ReplaceThumbnail(seed.scaled, CurrentSeedIndex(), true);
}

bool TPlugPanel::ScaleSlidersDifferFromSeed() const {
  const SeedRecord* seed = CurrentSeed();
  // This is false with no current seed, so slider moves without a seed never schedule work.
  return seed != nullptr && (!FloatNearlyEqual(SliderToScalePercent(widthSlider->GetFloatValue()), seed->HScale) ||
                             !FloatNearlyEqual(SliderToScalePercent(heightSlider->GetFloatValue()), seed->VScale));
}

void TPlugPanel::StartOptionsTimer(int milliseconds) {
  // Restarting a one-shot timer folds rapid changes into one application after the last of them.
  optionsTimer.Stop();
  optionsTimer.StartOnce(milliseconds);
}

void TPlugPanel::ResetScaleSliders(bool width, bool height) {
  if (width) widthSlider->SetFloatValue(kScaleSliderHundred);
  if (height) heightSlider->SetFloatValue(kScaleSliderHundred);
  // The timer starts only if the reset actually changes the seed's scale. Labels update at once
  // either way.
  if (ScaleSlidersDifferFromSeed()) StartOptionsTimer(kOptionDelayMs);
  UpdateScaleLabels();
}

// ---- Option events ---------------------------------------------------------------------------------

void TPlugPanel::OnScaleSlider(wxScrollEvent& event) {
  SeedRecord* seed = CurrentSeed();
  if (seed == nullptr) return;
  // When locked, the other slider copies the moved one, so both axes stay at one scale.
  if (scaleLocked) {
    TSliderFloat* moved = event.GetId() == kIdWidthSlider ? widthSlider : heightSlider;
    TSliderFloat* other = moved == widthSlider ? heightSlider : widthSlider;
    other->SetFloatValue(moved->GetFloatValue());
  }
  // For example, a snapped seed waits 400 ms and an unsnapped one 700 ms.
  if (ScaleSlidersDifferFromSeed()) StartOptionsTimer(seed->ScaleSnap ? kSnappedScaleDelayMs : kScaleDelayMs);
  UpdateScaleLabels();
}

void TPlugPanel::OnScaleLock(wxCommandEvent&) {
  SeedRecord* seed = CurrentSeed();
  if (seed == nullptr) return;
  scaleLocked = !scaleLocked;
  seed->ScaleLocked = scaleLocked;
  ShowLockFace();
  // Locking with rounded scales that differ copies width into height and applies it after the
  // short delay. Equal ones need no rebuild.
  if (scaleLocked && RoundAwayFromZero(seed->HScale) != RoundAwayFromZero(seed->VScale)) {
    heightSlider->SetFloatValue(widthSlider->GetFloatValue());
    StartOptionsTimer(kOptionDelayMs);
  }
  UpdateScaleLabels();
}

void TPlugPanel::OnSnapCheck(wxCommandEvent&) {
  SeedRecord* seed = CurrentSeed();
  if (seed == nullptr) return;
  // The options are gathered into a copy, so the seed itself changes only when the timer applies
  // them.
  SeedRecord scratch;
  SeedRecord::Copy(scratch, *seed);
  StoreSeedOptions(scratch);
  // Unchecking snap re-shows the controls from the copy. If locked, its vertical scale was already
  // forced to the horizontal one.
  if (!snapBox->GetValue()) ShowSeedOptions(&scratch);
  StartOptionsTimer(kOptionDelayMs);
}

void TPlugPanel::OnEqualizeCheck(wxCommandEvent&) {
  if (CurrentSeed() != nullptr) StartOptionsTimer(kOptionDelayMs);
}

void TPlugPanel::OnSeedOptionsTimer(wxTimerEvent&) {
  SeedRecord* seed = CurrentSeed();
  // Nothing is applied while a worker exists, since it reads the seeds. GenerateOrAbort applies
  // pending options itself before starting.
  if (seed == nullptr || worker != nullptr) return;
  SeedRecord scratch;
  SeedRecord::Copy(scratch, *seed);
  StoreSeedOptions(scratch);
  // Scales are compared after rounding, so a drag that lands on the same whole percentages causes
  // no rebuild.
  if (RoundAwayFromZero(scratch.HScale) == RoundAwayFromZero(seed->HScale) &&
      RoundAwayFromZero(scratch.VScale) == RoundAwayFromZero(seed->VScale) &&
      scratch.ScaleLocked == seed->ScaleLocked && scratch.ScaleSnap == seed->ScaleSnap &&
      scratch.FlipMask == seed->FlipMask && scratch.YBalance == seed->YBalance &&
      scratch.CCBalance == seed->CCBalance) {
    return;
  }
  seed->HScale = scratch.HScale;
  seed->VScale = scratch.VScale;
  seed->ScaleLocked = scratch.ScaleLocked;
  seed->ScaleSnap = scratch.ScaleSnap;
  seed->FlipMask = scratch.FlipMask;
  // The balances are compared before they are copied. Only a change to light or colour
  // equalization sets rescalePending.
  if (scratch.YBalance != seed->YBalance || scratch.CCBalance != seed->CCBalance) rescalePending = true;
  seed->YBalance = scratch.YBalance;
  seed->CCBalance = scratch.CCBalance;
  RefreshSeed(*seed);
}

// ---- Seed dialogs ---------------------------------------------------------------------------------

void TPlugPanel::EditPatternGrid() {
  SeedRecord* seed = CurrentSeed();
  if (seed == nullptr) return;
  // Opening by hand counts as shown, so AutoShowPatternGrid won't open the dialog again for this
  // seed.
  seed->patternGridShown = true;
  const uint32_t width = seed->processed->GetWidth();
  const uint32_t height = seed->processed->GetHeight();
  const TGridRect rect =
      DialogGridRect(seed->RepeatLeft, seed->RepeatTop, seed->RepeatRight, seed->RepeatBottom, width, height);
  const float* detected = seed->detectedRepeat;
  // The dialog's reset rectangle comes from the automatically detected repeat, with empty axes
  // widened the same way.
  const TGridRect reset = DialogGridRect(detected[0], detected[1], detected[2], detected[3], width, height);
  TPatternGridDialog dialog(seed->processed, rect, reset, patternGridAutoShow, this);
  if (dialog.ShowModal() != wxID_CANCEL) {
    TGridRect grid = dialog.gridRect;
    // An axis wider than the seed after rounding collapses to empty (right equals left). For
    // example, 0..310 on a 300-wide seed becomes 0..0.
    if (RoundAwayFromZero(grid.right - grid.left) > static_cast<float>(width)) grid.right = grid.left;
    if (RoundAwayFromZero(grid.bottom - grid.top) > static_cast<float>(height)) grid.bottom = grid.top;
    // A pending needsGrid counts as a change, so accepting the dialog unchanged still clears the
    // warning and refreshes.
    const bool changed = grid.left != seed->RepeatLeft || grid.top != seed->RepeatTop ||
                         grid.right != seed->RepeatRight || grid.bottom != seed->RepeatBottom || seed->needsGrid;
    seed->RepeatLeft = grid.left;
    seed->RepeatTop = grid.top;
    seed->RepeatRight = grid.right;
    seed->RepeatBottom = grid.bottom;
    seed->needsGrid = false;
    if (changed) {
      SnapSeedScale(*seed, true);
      ShowSeedOptions(seed);
      RefreshSeed(*seed);
    }
  }
  // The auto-show choice is kept even when the dialog is cancelled.
  patternGridAutoShow = dialog.autoShow;
}

void TPlugPanel::EditStraighten() {
  SeedRecord* seed = CurrentSeed();
  if (seed == nullptr) return;
  seed->straightenShown = true;
  TBitmap3U8* picture = seed->loaded;
  TBitmap3U8* equalized = nullptr;
  // An equalized preview is made only when a balance is on and the picture is within the cap. A
  // failed clone or equalization falls back to the loaded picture.
  if ((seed->YBalance || seed->CCBalance) &&
      static_cast<uint64_t>(picture->GetWidth()) * picture->GetHeight() <= kMaxEqualizedPreviewPixels) {
    TBusyCursorScope busy(*this);
    equalized = static_cast<TBitmap3U8*>(picture->Clone(true));
    if (equalized != nullptr && equalized->EqualizeLightAndColour(*picture, seed->YBalance, seed->CCBalance,
                                                                   false, false)) {
      picture = equalized;
    }
  }
  TQuad quad;
  TQuad detected;
  for (int c = 0; c < 4; ++c) {
    quad.corner[c] = seed->Q[c];
    detected.corner[c] = seed->detectedQ[c];
  }
  TStraightenDialog dialog(picture, quad, detected, straightenAutoShow, this);
  const int result = dialog.ShowModal();
  delete equalized;
  if (result != wxID_CANCEL) {
    // Only moved corners redo the work: the pattern is detected again, the scale snapped, and the
    // seed rebuilt with its mask kept.
    if (!SameQuad(dialog.quad, quad)) {
      for (int c = 0; c < 4; ++c) seed->Q[c] = dialog.quad.corner[c];
      RedetectSeedPattern(*this, *seed);
      SnapSeedScale(*seed, true);
      ShowSeedOptions(seed);
      seedEditor->StoreMask(seed);
      SnapSeedScale(*seed, true);
      PrepareSeed(*seed);
      seedEditor->ShowSeed(seed);
      seedList->ReplaceThumbnail(seed->scaled, CurrentSeedIndex(), true);
      // Mode 2 always reopens the grid and mode 1 only when needsGrid is set. patternGridShown is
      // cleared so AutoShowPatternGrid will open it.
      if (patternGridAutoShow == 2 || (patternGridAutoShow == 1 && seed->needsGrid)) {
        seed->patternGridShown = false;
        AutoShowPatternGrid();
      }
    }
  }
  straightenAutoShow = dialog.autoShow;
}

bool TPlugPanel::AutoShowStraighten() {
  SeedRecord* seed = CurrentSeed();
  // The first call per seed marks it shown even when the mode keeps the dialog closed. The result
  // is true only when the dialog was opened.
  if (seed == nullptr || seed->straightenShown) return false;
  seed->straightenShown = true;
  if (straightenAutoShow != 1) return false;
  EditStraighten();
  return true;
}

bool TPlugPanel::AutoShowPatternGrid() {
  SeedRecord* seed = CurrentSeed();
  // Each seed gets at most one automatic opening, with the same mode test as EditStraighten.
  if (seed == nullptr || seed->patternGridShown) return false;
  seed->patternGridShown = true;
  if (!(patternGridAutoShow == 2 || (patternGridAutoShow == 1 && seed->needsGrid))) return false;
  EditPatternGrid();
  return true;
}

void TPlugPanel::AutoShowDialogs() {
  // Straighten comes first. If it already opened the grid, patternGridShown is set and the second
  // call does nothing.
  AutoShowStraighten();
  AutoShowPatternGrid();
}

void TPlugPanel::OnStraightenButton(wxCommandEvent&) { EditStraighten(); }
void TPlugPanel::OnPatternGridButton(wxCommandEvent&) { EditPatternGrid(); }
