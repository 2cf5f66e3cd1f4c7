// TPlugPanel: Generate and Abort, the progress poll and the end of a generation.

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "ui/frame/modal_functions.h"
#include "ui/canvas/canvas_window.h"
#include "ui/texture/generation_setup.h"
#include "ui/seeds/image_list_window.h"
#include "ui/seeds/image_show_sel_window.h"
#include "ui/texture/plug_panel.h"
#include "ui/texture/plug_panel_drop_target.h"

namespace {

// Interval of the progress poll, which runs only while a generation's worker exists.
constexpr int kPollMs = 250;
// Floor of the progress gauge, so the bar shows some fill from the start. OnPollTimer clamps every
// reading to 3..100.
constexpr int kMinimumGauge = 3;

}  // namespace

void TPlugPanel::GenerateOrAbort(bool currentOnly) {
  // While the thread runs, the same button aborts. FinishGeneration(true) joins the thread and
  // returns texture and mask to the current undo state.
  if (IsGenerating()) {
    FinishGeneration(true);
    return;
  }
  if (worker != nullptr) {
    // The thread ended before the poll saw it: this click ends that generation.
    FinishGeneration(false);
    return;
  }
  if (seeds.count == 0) {
    ShowMessageBox(
        "To Generate, please add a seed image first...\n \nTo add a seed image just click the Add button at the "
        "top-right corner.",
        "No seed image", wxOK | wxICON_INFORMATION, this);
    return;
  }
  // A running options timer means edits to the current seed are not yet applied. They are stored
  // and the seed is prepared here, because OnSeedOptionsTimer would skip them once worker is set.
  const int current = CurrentSeedIndex();
  if (current >= 0) {
    SeedRecord& seed = seeds[current];
    const bool pending = optionsTimer.IsRunning();
    optionsTimer.Stop();
    // The editor's mask goes into the seed first, so mask edits reach the generation with the
    // options.
    seedEditor->StoreMask(&seed);
    StoreSeedOptions(seed);
    if (pending) {
      PrepareSeed(seed);
      seedEditor->ShowSeed(&seed);
    }
  }

  const uint32_t randomSeed = DrawGenerationSeed(*context);

  // A pan since the last undo state is pushed first, so that an abort or Undo returns to it.
  canvas->ApplyShiftToMask(*maskSlot, true);
  TakeTextureChanged();
  if (undo.changedSinceState) {
    PushUndo();
    textureChanged = true;
  }
  // Value 2 feeds SetTiling's first flag and value 1 its second. For example, 3 sets both and 0
  // sets neither.
  const int32_t tiling = GetTilingFlags();
  canvas->SetTiling((tiling & 2) != 0, (tiling & 1) != 0);

  const TIntRect target = GenerationTarget(canvas->selection, texture->GetWidth(), texture->GetHeight());
  // The whole target is marked 255 in the mask, when a mask exists, before the engine gets its
  // output.
  if (*maskSlot != nullptr) (*maskSlot)->FillRect(target, 255);
  engine.SetOutput(texture, *maskSlot);

  // The worker keeps pointers to the engine and the seed data and reads them while it runs. That
  // is why seed controls, the list and DeleteAllSeeds stay idle until FinishGeneration.
  worker = new TKelGenWorker(&engine, &seeds.data);
  worker->targetRect = target;
  worker->tiling = static_cast<uint32_t>(tiling);
  worker->threshold = kGenerateThreshold;
  worker->maxBlendLevels = kGenerateMaxBlendLevels;
  worker->randomSeed = randomSeed;
  // With Shift and a current seed, only that seed is used, so current 1 gives firstSeed 1 and
  // seedCount 1. Otherwise every seed from index 0 is used.
  if (currentOnly && current >= 0) {
    worker->firstSeed = current;
    worker->seedCount = 1;
  } else {
    worker->firstSeed = 0;
    worker->seedCount = static_cast<int32_t>(seeds.count);
  }
  if (!StartKelGenWorker(worker)) {
    ShowMessageBox("Error generating image", "Message", wxOK | wxCENTRE, this);
    RestoreAfterFailedStart();
    return;
  }
  ReduceControlsForGeneration();
}

void TPlugPanel::RestoreAfterFailedStart() {
  // The target was marked as known in the mask: put texture and mask back as they were.
  RestoreCurrentUndo();
  engine.ClearSeeds();
}

void TPlugPanel::ReduceControlsForGeneration() {
  // An inverted range, top above bottom, starts the progress display. Polls then narrow it, and
  // FinishGeneration sets the opposite, widest range.
  canvas->SetProgressRows(INT32_MAX, INT32_MIN);
  canvas->Refresh(false);
  pollTimer.Start(kPollMs);
  // Dropped files can't be queued into the seeds while the worker reads them.
  if (dropTarget != nullptr) dropTarget->enabled = false;
  // The reduced table stays in force until FinishGeneration puts fullAccelerators back.
  SetAcceleratorTable(generatingAccelerators);
  canvas->selectionEnabled = false;
  canvas->panEnabled = false;
  UpdateZoomButtons();
  fullScreenButton->Disable();
  DisableSeedListButtons();
  DisableSeedControls();
  seedList->Disable();
  seedEditor->Disable();
  tilingLabel->Disable();
  tilingChoice->Disable();
  progressGauge->SetValue(kMinimumGauge);
  ShowProgress(true);
  generateButton->SetLabel("Abort");
  undoButton->Disable();
  redoButton->Disable();
}

void TPlugPanel::OnPollTimer(wxTimerEvent&) {
  // A missing or ended worker finishes the generation here, so results, errors and control
  // restoration all pass through FinishGeneration.
  if (worker == nullptr || worker->running == 0) {
    FinishGeneration(false);
    return;
  }
  // Until the thread reports it has started, the engine's progress values are not read.
  if (worker->started == 0) return;
  const int percent = static_cast<int>(engine.progressPercent.load());
  // For example, 1% shows as 3, 57% as 57, and anything over 100 as 100.
  progressGauge->SetValue(std::clamp(percent, kMinimumGauge, 100));
  // The canvas repaints only when SetProgressRows reports that the band changed.
  if (canvas->SetProgressRows(engine.progressTop, engine.progressBottom)) canvas->Refresh(false);
}

void TPlugPanel::FinishGeneration(bool userAbort) {
  pollTimer.Stop();
  progressGauge->SetValue(100);
  ShowProgress(false);
  canvas->selectionEnabled = true;
  canvas->panEnabled = true;
  // The result is read after the join, and the canvas repaints only once the thread
  // no longer writes the texture.
  const TGenerateResult result = EndKelGenWorker(worker);
  canvas->SetProgressRows(INT32_MIN, INT32_MAX);
  canvas->Refresh(true);
  engine.ClearSeeds();
  // A null message means success. It is computed before the controls come back, but shown only at
  // the end, once the panel is usable again.
  const wchar_t* message = userAbort ? nullptr : GenerateResultMessage(result);
  // A generation that ended with an error also marks the document modified, because its pixels
  // stay.
  if (!userAbort) SetModified(true);

  SetAcceleratorTable(fullAccelerators);
  if (dropTarget != nullptr) dropTarget->enabled = true;
  UpdateSeedListButtons();
  seedList->Enable();
  seedEditor->Enable();
  // Only a current seed gets its controls re-enabled. With none, they stay disabled from the start
  // of the generation.
  if (SeedRecord* seed = CurrentSeed()) ShowSeedOptions(seed);
  tilingLabel->Enable();
  tilingChoice->Enable();
  generateButton->SetLabel("Generate");
  fullScreenButton->Enable();

  if (userAbort) {
    RestoreCurrentUndo();
  } else if (message != nullptr) {
    // The pixels written so far stay; they differ from the undo state without being in it.
    undo.changedSinceState = true;
    UpdateUndoButtons();
    ShowMessageBox(message, "Error Generating", wxOK | wxICON_ERROR, this);
  } else {
    // On success, the tiling the texture was made with is recorded and the result becomes one undo
    // step.
    textureTiling = tilingChoice->GetSelection();
    PushUndo();
    textureChanged = true;
  }
}

// Shift held at the moment of the click selects current-seed-only.
void TPlugPanel::OnGenerateButton(wxCommandEvent&) { GenerateOrAbort(wxGetKeyState(WXK_SHIFT)); }

void TPlugPanel::OnIdle(wxIdleEvent& event) {
  event.Skip();
  // While a worker exists, the label stays "Abort". Otherwise it follows the Shift key, and it is
  // set only on change to avoid needless relabelling.
  if (worker != nullptr) return;
  const wxString label = wxGetKeyState(WXK_SHIFT) ? "Generate from Current Seed Only" : "Generate";
  if (generateButton->GetLabel() != label) generateButton->SetLabel(label);
}
