// TPlugPanel: taking seeds in (files, the file dialog, drops, the clipboard, the canvas),
// preparing them for generation, deleting them, and the online seed page.

#include <cmath>
#include <new>

#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>

#include "seed_analysis/seed_repeat.h"
#include "ui/frame/clipboard_image.h"
#include "ui/frame/file_names.h"
#include "ui/frame/modal_functions.h"
#include "ui/frame/program_version.h"
#include "ui/frame/settings_store.h"
#include "ui/frame/web_links.h"
#include "ui/frame/with_reason.h"
#include "ui/canvas/canvas_window.h"
#include "ui/seeds/image_list_window.h"
#include "ui/seeds/image_show_sel_window.h"
#include "ui/texture/plug_panel.h"
#include "ui/texture/wait_for_file_to_settle.h"

namespace {

// Wait between a drop and its handling; a later drop within this time replaces the queued paths
// and starts the wait again.
constexpr int kDropDelayMs = 400;
// One caption shared by every seed-intake error box, so each way in reports under the same title.
const wchar_t* const kSeedLoadCaption = L"Error loading seed image";

void ShowError(wxWindow* parent, const wxString& caption, const wxString& text) {
  ShowMessageBox(text, caption, wxOK | wxICON_ERROR, parent);
}

}  // namespace

// Null when there is no list or its current row is out of range, so callers can test the result
// directly.
SeedRecord* TPlugPanel::CurrentSeed() const {
  const int current = CurrentSeedIndex();
  return current >= 0 ? &seeds[current] : nullptr;
}

int TPlugPanel::CurrentSeedIndex() const {
  if (seedList == nullptr) return -1;
  const int current = seedList->current;
  // The check for current >= 0 comes before the cast, so a negative row never turns into a huge
  // unsigned index.
  return current >= 0 && static_cast<uint64_t>(current) < seeds.count ? current : -1;
}

// The scope operator calls the free function of the same name instead of this member.
void TPlugPanel::RemoveSeed(uint64_t index) { ::RemoveSeed(seeds, index); }

// ---- One seed ------------------------------------------------------------------------------

namespace {

// Analysis, snapping and preparation of a record whose loaded image exists; on failure
// every image made is deleted.
bool CompleteSeed(TPlugPanel& panel, SeedRecord& record, int64_t index) {
  // Insertion comes only after preparation succeeds, so the array never receives a record whose
  // processed and scaled images failed.
  if (!AnalyseNewSeed(panel, record)) {
    FreeSeedImages(record);
    return false;
  }
  panel.SnapSeedScale(record, true);
  if (!panel.PrepareSeed(record)) {
    FreeSeedImages(record);
    return false;
  }
  // A negative index appends: with 3 seeds, index -1 inserts at 3.
  const uint64_t at = index < 0 ? panel.seeds.count : static_cast<uint64_t>(index);
  if (!panel.seeds.InsertAt(at, record)) {
    FreeSeedImages(record);
    return false;
  }
  return true;
}

}  // namespace

bool TPlugPanel::AddSeedFromFile(const wxString& path, int64_t index, int* loadResult) {
  // The busy indication lasts through the load, the analysis and the preparation, and ends on
  // every return.
  TBusyIndication busy(*this);
  SeedRecord record;
  SetSeedFilename(record, path.wc_str());
  // The nothrow allocation turns running out of memory into a false return instead of an
  // exception.
  record.loaded = new (std::nothrow) TBitmap3U8;
  if (record.loaded == nullptr) return false;
  const int result = record.loaded->LoadFileW(path.wc_str(), 0, nullptr);
  // The raw load code is handed back even on success (0), so the caller can choose the error
  // reason.
  if (loadResult != nullptr) *loadResult = result;
  if (result != 0) {
    FreeSeedImages(record);
    return false;
  }
  return CompleteSeed(*this, record, index);
}

bool TPlugPanel::AddSeedFromMemory(const void* pixels, uint32_t width, uint32_t height, uint32_t stride,
                                   int64_t index) {
  // Tested before anything is allocated; AddSeedFromPixels repeats the test to tell this refusal
  // apart from other failures.
  if (width > kMaxImageSide || height > kMaxImageSide) return false;
  TBusyIndication busy(*this);
  SeedRecord record;
  SetSeedFilename(record, kMemoryBitmapName);
  record.loaded = new (std::nothrow) TBitmap3U8;
  if (record.loaded == nullptr) return false;
  if (!record.loaded->CreateFromData(pixels, width, height, 0, stride)) {
    FreeSeedImages(record);
    return false;
  }
  return CompleteSeed(*this, record, index);
}

bool TPlugPanel::InsertSeedFile(const wxString& path, int index, const wxString& errorFormat) {
  int loadResult = 0;
  if (AddSeedFromFile(path, index, &loadResult)) {
    // A negative thumbnail result means the list could not take the seed, so the record just
    // inserted at index is removed again.
    if (seedList->AddThumbnail(seeds[index].scaled, index) >= 0) return true;
    RemoveSeed(static_cast<uint64_t>(index));  // a seed the list cannot show is no seed
  }
  // The format's %s receives the path, so each caller sets the text around it.
  const wxString text = wxString::Format(errorFormat, path);
  // Past the load, every step fails only when memory runs out.
  ShowError(this, kSeedLoadCaption, WithReason(text, LoadResultText(loadResult != 0 ? loadResult : -3)));
  return false;
}

// Writes the editor's mask and the option controls back into the current seed before new seeds
// take the selection, so those edits are kept.
void TPlugPanel::StoreCurrentSeedState() {
  if (SeedRecord* seed = CurrentSeed()) {
    seedEditor->StoreMask(seed);
    StoreSeedOptions(*seed);
  }
}

void TPlugPanel::FinishSeedIntake(int first) {
  // A first of -1 means nothing was added; the previous selection then stays current.
  if (first >= 0 && static_cast<uint64_t>(first) < seeds.count) {
    seedList->Select(first, true);
    seedEditor->ShowSeed(&seeds[first]);
  }
  if (SeedRecord* seed = CurrentSeed()) {
    ShowSeedOptions(seed);
    AutoShowStraighten();
    AutoShowPatternGrid();
  }
  UpdateSeedListButtons();
  // Canvas selection is switched on once any seed exists; nothing here switches it off.
  if (seeds.count > 0) canvas->selectionEnabled = true;
}

// ---- Intake paths ------------------------------------------------------------------------------

bool TPlugPanel::AddSeedFiles(const wxArrayString& paths) {
  // While a generation thread runs, the seeds are left alone and false is returned; otherwise the
  // result is true even when every file failed.
  if (worker != nullptr) return false;
  StoreCurrentSeedState();
  // New seeds go right after the current one, or at 0 with no current seed. The index advances
  // only on success: with current 0 and files A, bad, C, A lands at 1 and C at 2.
  const int first = CurrentSeedIndex() + 1;
  int index = first;
  for (const wxString& path : paths) {
    WaitForFileToSettle(path, 5000, 700, 5000);
    if (InsertSeedFile(path, index, L"Could not load image file:\n%s")) ++index;
  }
  // Only the first new seed is selected, and only if at least one was added.
  FinishSeedIntake(index > first ? first : -1);
  return true;
}

void TPlugPanel::AddSeedFromFileDialog() {
  if (worker != nullptr) return;
  StoreCurrentSeedState();
  wxFileConfig* config = GetConfig(kUserConfigId);
  TFileDialogRequest request;
  request.parent = this;
  request.title = "Add Seed Image...";
  // Falls back to an empty folder when no user configuration is available.
  request.folder = config != nullptr ? config->Read("LastSeedFolder", wxString()) : wxString();
  request.wildcard = ImageLoadWildcard();
  request.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE;
  TFileDialogResult result;
  if (ShowFileDialog(request, result) == wxID_OK) {
    // Forces an immediate repaint now, instead of after all the loads have finished.
    Refresh();
    Update();
    const int first = CurrentSeedIndex() + 1;
    int index = first;
    for (const wxString& path : result.paths) {
      if (InsertSeedFile(path, index, L"Could not load image file:\n \n%s")) ++index;
    }
    // The folder is remembered whenever files were chosen, even if none of them loaded.
    if (!result.paths.empty() && config != nullptr) {
      config->Write("LastSeedFolder", result.folder);
    }
    FinishSeedIntake(index > first ? first : -1);
  } else {
    // A cancelled dialog still refreshes the list buttons and the canvas selection state.
    UpdateSeedListButtons();
    if (seeds.count > 0) canvas->selectionEnabled = true;
  }
}

void TPlugPanel::AddSeedFromPixels(const void* pixels, uint32_t width, uint32_t height, uint32_t stride) {
  StoreCurrentSeedState();
  // No worker test here; the clipboard and canvas paths make it before calling.
  const int index = CurrentSeedIndex() + 1;
  bool added = AddSeedFromMemory(pixels, width, height, stride, index);
  if (added && seedList->AddThumbnail(seeds[index].scaled, index) < 0) {
    RemoveSeed(static_cast<uint64_t>(index));
    added = false;
  }
  if (!added) {
    // The size test is repeated so the box can name size as the reason; every other failure gets
    // the general reason.
    const bool tooLarge = width > kMaxImageSide || height > kMaxImageSide;
    ShowError(this, kSeedLoadCaption,
              WithReason(L"Could not loading image from bitmap\n", LoadResultText(tooLarge ? kLoadTooLarge : -3)));
    return;
  }
  FinishSeedIntake(index);
}

bool TPlugPanel::ReadClipboardImageShowingWork(TBitmap3U8& image, int& loadResult) {
  TBusyIndication busy(*this);
  return ReadClipboardImage(image, loadResult);
}

void TPlugPanel::AddSeedFromClipboard() {
  if (worker != nullptr) return;
  TBitmap3U8 image;
  int loadResult = 0;
  if (!ReadClipboardImageShowingWork(image, loadResult)) {
    // A failed read that leaves loadResult at 0 shows no box at all.
    if (loadResult != 0) {
      ShowError(this, kSeedLoadCaption,
                WithReason(L"Could not loading image from bitmap\n", LoadResultText(loadResult)));
    }
    return;
  }
  AddSeedFromPixels(image.GetPixels(), image.GetWidth(), image.GetHeight(), image.GetStride());
}

void TPlugPanel::AddSeedFromCanvas() {
  if (worker != nullptr) return;
  // Goes through the same memory path as the clipboard, so the seed takes the memory bitmap name.
  AddSeedFromPixels(texture->GetPixels(), texture->GetWidth(), texture->GetHeight(), texture->GetStride());
}

void TPlugPanel::QueueDroppedFiles(int x, int, const wxArrayString& paths) {
  if (worker != nullptr) return;
  // Only x is compared. With the left pane at x 0 and width 300, its last column is 299, so a drop
  // at x 300 or more counts as the seed side.
  droppedOnSeedSide = leftPane->GetPosition().x + leftPane->GetSize().x - 1 < x;
  droppedFiles = paths;
  dropTimer.StartOnce(kDropDelayMs);
}

void TPlugPanel::OnDropTimer(wxTimerEvent&) {
  if (droppedFiles.empty()) return;
  // Copying and clearing come before the worker test, so a drop that meets a generation is
  // discarded rather than kept for later.
  const wxArrayString paths = droppedFiles;
  droppedFiles.clear();
  // A generation may have started since the drop: neither the seeds nor the texture
  // may change under it.
  if (worker != nullptr) return;
  // With hostMode 1, a drop on the canvas side goes to the listener as a texture; every other drop
  // becomes seeds.
  if (hostMode != 1 || droppedOnSeedSide) {
    AddSeedFiles(paths);
  } else {
    // Only the first path becomes the texture; the drop's other paths are not used.
    droppedFileName = paths[0];
    if (listener != nullptr) listener->Notify(kTextureTabId, kNotifyLoadDroppedTexture, 0);
  }
}

void TPlugPanel::OpenSeedsWebPage() {
  wxString address = kWebSiteAddress + "/seedimages.php";
  // The two host modes send different version fields to the same page.
  if (hostMode == 1) {
    address += wxString("?version=") + kStandaloneVersion + "&plat=linux";
  } else {
    // The seed page always names the standard front end.
    address += wxString("?quiltora=std&version=") + kProgramVersion + "&plat=linux&arch=64";
  }
  OpenUrl(address);
}

void TPlugPanel::DeleteCurrentSeed() {
  const int current = CurrentSeedIndex();
  // Nothing happens without a current seed or while a generation runs.
  if (current < 0 || worker != nullptr) return;
  // The list row goes before the record. CurrentSeed then reads the list's new current row, which
  // may be null, and the options and the editor are shown that value.
  seedList->RemoveItem(current);
  RemoveSeed(static_cast<uint64_t>(current));
  SeedRecord* seed = CurrentSeed();
  ShowSeedOptions(seed);
  seedEditor->ShowSeed(seed);
  UpdateSeedListButtons();
}

// Button and menu events only forward to the methods above, which make their own worker checks.
void TPlugPanel::OnDeleteSeedButton(wxCommandEvent&) { DeleteCurrentSeed(); }
void TPlugPanel::OnAddSeedFromFileMenu(wxCommandEvent&) { AddSeedFromFileDialog(); }
void TPlugPanel::OnAddSeedFromClipboardMenu(wxCommandEvent&) { AddSeedFromClipboard(); }
void TPlugPanel::OnAddSeedFromCanvasMenu(wxCommandEvent&) { AddSeedFromCanvas(); }
void TPlugPanel::OnFindSeedsOnlineMenu(wxCommandEvent&) { OpenSeedsWebPage(); }

// ---- Preparing ------------------------------------------------------------------------------------

bool TPlugPanel::PrepareSeed(SeedRecord& seed) {
  // The processed and scaled images are kept between calls and reused; only a missing one is
  // allocated.
  if (seed.processed == nullptr) seed.processed = new (std::nothrow) TBitmap3U8;
  if (seed.processed == nullptr) return false;
  // The straightened image must exist; it is used without a check.
  const TBitmap3U8& straightened = *seed.straightened;
  if (!seed.processed->CreateReuse(straightened.GetWidth(), straightened.GetHeight(),
                                   static_cast<uint32_t>(straightened.GetMaxValue()))) {
    return false;
  }
  // Either balance option runs the equalize filter from straightened into processed; with both
  // off, the image is copied plainly.
  if (seed.YBalance || seed.CCBalance) {
    TBusyCursorScope busy(*this);
    if (!seed.processed->EqualizeLightAndColour(straightened, seed.YBalance, seed.CCBalance, false, false)) {
      ShowError(this, "Error", "Error filtering image");
      return false;
    }
  } else {
    seed.processed->CopyFrom(straightened);
  }

  uint32_t refWidth;
  uint32_t refHeight;
  CalcSeedReferenceSize(refWidth, refHeight, seed.processed->GetWidth(), seed.processed->GetHeight(),
                        texture->GetWidth(), texture->GetHeight());
  // Scales are percentages: a reference width of 400 at HScale 70 gives floor(280.0) = 280. Each
  // side is held to at least 1 pixel.
  const float scaledWidth = std::floor(static_cast<float>(refWidth) * seed.HScale * 0.01f);
  const float scaledHeight = std::floor(static_cast<float>(refHeight) * seed.VScale * 0.01f);
  const uint32_t width = scaledWidth < 1 ? 1 : static_cast<uint32_t>(scaledWidth);
  const uint32_t height = scaledHeight < 1 ? 1 : static_cast<uint32_t>(scaledHeight);

  if (seed.scaled == nullptr) seed.scaled = new (std::nothrow) TBitmap3U8;
  if (seed.scaled == nullptr) return false;
  // Resampling is skipped when the size is unchanged, unless rescalePending is set. That flag is
  // cleared by the first seed prepared after it is raised.
  if (seed.scaled->GetWidth() != width || seed.scaled->GetHeight() != height || rescalePending) {
    rescalePending = false;
    TBusyCursorScope busy(*this);
    if (!seed.scaled->CreateReuse(width, height, static_cast<uint32_t>(seed.processed->GetMaxValue()))) {
      ShowError(this, "Error", "Out of memory scaling seed image");
      return false;
    }
    if (!seed.scaled->Resize(width, height, *seed.processed)) {
      ShowError(this, "Error", "Error scaling seed image");
      return false;
    }
  }
  // The mask follows the scaled size. It is resized from a clone because it is both the source and
  // the target, and nearest sampling keeps its values without blending.
  if (seed.mask != nullptr && (seed.mask->GetWidth() != width || seed.mask->GetHeight() != height)) {
    TBitmap1U8* copy = seed.mask->Clone(true);
    if (copy == nullptr) return false;
    const bool resized = seed.mask->ResizeNearest(width, height, *copy);
    delete copy;
    if (!resized) return false;
  }
  return true;
}
