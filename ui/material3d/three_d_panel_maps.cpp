// TThreeDPanel: material controls, map regeneration, tiling, the preview size limit and the
// full-size engine used for saving and copying maps.
#include <new>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "imaging/utilities.h"
#include "ui/frame/clickable_static_text.h"
#include "ui/frame/host_mode.h"
#include "ui/frame/slider_float.h"
#include "ui/material3d/image_pan_zoom_window.h"
#include "ui/material3d/ogre_window.h"
#include "ui/material3d/three_d_panel.h"

namespace {

// A slider's update waits 500 ms after its latest movement, because each movement restarts the
// timer; check boxes, the reset link and label clicks wait only 50 ms.
constexpr int kSliderDelayMs = 500;
constexpr int kCheckDelayMs = 50;
// Map bits as returned by TMaterialEngine::Update and tested by ShowMaps and GetMapBitmap; 15
// means all four maps.
constexpr uint32_t kDiffuseBit = 1;
constexpr uint32_t kNormalBit = 2;
constexpr uint32_t kDisplacementBit = 4;
constexpr uint32_t kSpecularBit = 8;

}  // namespace

// Stopping before restarting makes the one-shot timer count from the latest change, so a burst of
// changes leads to a single RegenerateMaps call delayMs after the last one.
void TThreeDPanel::ArmRegeneration(int delayMs) {
  regenerateTimer.Stop();
  regenerateTimer.StartOnce(delayMs);
}

// The value labels follow the slider at once; only the map update waits for the timer.
void TThreeDPanel::OnMaterialSlider(wxScrollEvent&) {
  SetModified(true);
  UpdateSliderLabels();
  ArmRegeneration(kSliderDelayMs);
}

void TThreeDPanel::OnSurfaceCheck(wxCommandEvent&) {
  SetModified(true);
  ArmRegeneration(kCheckDelayMs);
}

// Clears both check boxes and resets only slider rows 7 and up, leaving earlier rows as they are;
// it does not call SetModified.
void TThreeDPanel::OnResetSettingsLink(wxHyperlinkEvent&) {
  invertCheck->SetValue(false);
  equalizeCheck->SetValue(false);
  for (int row = 7; row < kMaterialSliderCount; ++row) sliders[row].slider->SetValue(kMaterialSliderRows[row].defaultValue);
  UpdateSliderLabels();
  ArmRegeneration(kCheckDelayMs);
}

// An unknown name id does nothing. SetModified is not called, so restoring a default by a label
// click leaves the modified state unchanged.
void TThreeDPanel::ResetSliderToDefault(int nameId) {
  const int row = FindMaterialSliderByNameId(nameId);
  if (row < 0) return;
  sliders[row].slider->SetValue(kMaterialSliderRows[row].defaultValue);
  UpdateSliderLabels();
  ArmRegeneration(kCheckDelayMs);
}

void TThreeDPanel::OnRegenerateTimer(wxTimerEvent&) { RegenerateMaps(); }

// Flags 0 and 15 both mean everything. A row with a map bit is reset when flags contain that bit;
// a row without one, like the check boxes, only when everything is reset. For example, flags 8
// resets only rows whose map bit is 8. With apply, RegenerateMaps runs at once without the timer.
void TThreeDPanel::ResetSettings(int flags, bool apply) {
  const bool all = flags == 0 || flags == 15;
  for (int row = 0; row < kMaterialSliderCount; ++row) {
    const TMaterialSliderRow& spec = kMaterialSliderRows[row];
    const bool reset = spec.mapBit != 0 ? (static_cast<uint32_t>(flags) & spec.mapBit) != 0 : all;
    if (reset) sliders[row].slider->SetFloatValue(static_cast<float>(spec.defaultValue));
  }
  if (all) {
    invertCheck->SetValue(false);
    equalizeCheck->SetValue(false);
  }
  UpdateSliderLabels();
  if (apply) RegenerateMaps();
}

void TThreeDPanel::UpdateSliderLabels() {
  for (int sliderId : kMaterialSliderUpdateOrder) {
    const int row = FindMaterialSliderBySliderId(sliderId);
    const wxString text = MaterialSliderLabelText(kMaterialSliderRows[row].labelKind,
                                                  sliders[row].slider->GetFloatValue());
    // A label whose text is already right is not set again.
    if (sliders[row].valueLabel->GetLabel() != text) sliders[row].valueLabel->SetLabel(text);
  }
}

// Writes into the embedded engine, so it must run only while no update runs; RegenerateMaps checks
// this first. Sliders are looked up by slider id, not by row.
void TThreeDPanel::ApplySettingsToEngine() {
  auto value = [&](int sliderId) { return sliders[FindMaterialSliderBySliderId(sliderId)].slider->GetFloatValue(); };
  engine.SetNormalIntensity(PercentToEngine(value(726)));
  engine.SetDisplacementDepth(PercentToEngine(value(806)));
  engine.SetSpecularNoise(PercentToEngine(value(921)));
  engine.SetSpecularIntensity(SpecularIntensityToEngine(value(931)));
  engine.SetSpecularContrast(SpecularContrastToEngine(value(941)));
  engine.SetMetallicness(MetallicnessToEngine(value(951)));
  engine.SetLightingEqualization(PercentToEngine(value(1021)));
  engine.SetInvert(invertCheck->GetValue());
  engine.SetEqualize(equalizeCheck->GetValue());
  engine.SetDetail(PercentToEngine(value(710)), PercentToEngine(value(713)), PercentToEngine(value(716)),
                   PercentToEngine(value(719)));
  ApplyTilingToEngine();
  engine.SetNormalMapFloatingPoint(normalMapPreviewFloatingPoint);
}

void TThreeDPanel::RegenerateMaps() {
  if (regeneration.IsRunning() || mapsLent) {
    regenerationWanted = true;
    return;
  }
  regenerationWanted = false;
  ApplySettingsToEngine();
  // Each start gets a new serial, so an end report from an update already finished by
  // WaitForRegeneration can be recognised as stale.
  const int serial = ++regenerationSerial;
  // The end callback runs on the update's thread; CallAfter moves OnRegenerationEnded onto the
  // window's thread.
  if (!regeneration.Start([this, serial] { CallAfter([this, serial] { OnRegenerationEnded(serial); }); })) {
    // Without a thread the update runs here, its maps are shown at once, and the work indicator
    // never appears.
    ShowMaps(engine.Update(0));  // no thread to be had: the update runs here
    return;
  }
  // FinishRegeneration hides the indicator again whether or not the maps are shown.
  workIndicator->Show();
  workIndicator->Start();
}

void TThreeDPanel::OnRegenerationEnded(int serial) {
  // Example: update 3 is finished by a wait and update 4 starts; the queued report for serial 3
  // then arrives and is dropped.
  if (serial != regenerationSerial || !regeneration.IsRunning()) return;  // already finished by a wait
  // Maps made from a texture that a newer one replaces are not shown.
  FinishRegeneration(pendingSource == nullptr);
  // Any change that arrived during the update, or a texture handed over, starts now.
  StartWantedRegeneration();
}

void TThreeDPanel::FinishRegeneration(bool show) {
  if (!regeneration.IsRunning()) return;
  // Finish gives the bits of the maps the update made; only those are shown.
  const uint32_t bits = regeneration.Finish();
  workIndicator->Stop();
  workIndicator->Hide();
  if (show) ShowMaps(bits);
}

void TThreeDPanel::WaitForRegeneration(bool show) {
  if (!regeneration.IsRunning()) return;
  // Blocks the window's thread behind a busy cursor. The end report this update already queued
  // will later find nothing running and return.
  wxBusyCursor busy;
  FinishRegeneration(show);
}

void TThreeDPanel::StartWantedRegeneration() {
  if (regeneration.IsRunning() || mapsLent) return;
  // A waiting texture comes first. Its update goes through RegenerateMaps, which clears
  // regenerationWanted, because the new update already reads the controls' current values.
  if (pendingSource != nullptr) ApplyPreviewSizeLimit();
  else if (regenerationWanted) RegenerateMaps();
}

// A view image of another size is made anew, so that a smaller texture's maps give back what
// a larger one's took.
bool TThreeDPanel::SizeViewImage(int page, uint32_t width, uint32_t height) {
  TBitmap3U8& image = viewImages[page];
  // An existing image of the same size is reused; on a failed Create the caller skips that page.
  if (image.GetPixels() != nullptr && image.GetWidth() == width && image.GetHeight() == height) return true;
  return image.Create(width, height);
}

void TThreeDPanel::ShowMapInViewer(int page, const TBitmap3U8& map, int currentPage) {
  TBitmap3U8& shown = viewImages[page];
  // The displacement page passes its own view image, which is already filled, so it needs no copy.
  if (&shown != &map) {
    if (!SizeViewImage(page, map.GetWidth(), map.GetHeight())) return;
    shown.CopyFrom(map);
  }
  TImagePanZoomWindow* viewer = mapPages[page].viewer;
  viewer->SetImage(&shown);
  // Only the page on screen is repainted now; the other viewers just get the new image.
  if (page == currentPage) viewer->Update();
}

void TThreeDPanel::ShowMaps(uint32_t bits) {
  // No bits means nothing is shown or counted.
  if (bits == 0) return;
  const int currentPage = mapNotebook->GetSelection();
  if (bits & kNormalBit) ShowMapInViewer(0, engine.GetNormalMap(), currentPage);
  if (bits & kDisplacementBit) {
    const TBitmap1Core<unsigned char>& grey = engine.GetDisplacementMap();
    if (SizeViewImage(1, grey.GetWidth(), grey.GetHeight())) {
      // The grey displacement map is spread into R, G and B of the view image.
      viewImages[1].SetFromGrey(grey);
      ShowMapInViewer(1, viewImages[1], currentPage);
    }
  }
  if (bits & kSpecularBit) ShowMapInViewer(2, engine.GetSpecularMap(), currentPage);
  if (bits & kDiffuseBit) ShowMapInViewer(3, engine.GetDiffuseMap(), currentPage);
  // The placeholder texture's maps stay off a preview that shows the placeholder material.
  if (!(previewShowsPlaceholder && currentSource == &placeholderSource)) {
    // When the preview became ready during the update, all four maps are uploaded. Maps not in
    // bits are passed as null.
    if (uploadAllMaps) bits = 15;
    uploadAllMaps = false;
    preview->SetMaps((bits & kDiffuseBit) ? &engine.GetDiffuseMap() : nullptr,
                     (bits & kNormalBit) ? &engine.GetNormalMap() : nullptr,
                     (bits & kDisplacementBit) ? &engine.GetDisplacementMap() : nullptr,
                     (bits & kSpecularBit) ? &engine.GetSpecularMap() : nullptr);
    previewShowsPlaceholder = false;
  }
  // lastBits records the bits after widening, so it reads 15 when every map was uploaded.
  ++regenerations.count;
  regenerations.lastBits = bits;
}

void TThreeDPanel::ApplyTilingToEngine() {
  // Selection 1 tiles horizontally, 2 vertically, 3 both; any other value, including no selection,
  // tiles neither way.
  switch (tilingChoice->GetSelection()) {
    case 1: engine.SetTiling(true, false); break;
    case 2: engine.SetTiling(false, true); break;
    case 3: engine.SetTiling(true, true); break;
    default: engine.SetTiling(false, false); break;
  }
}

// A choice made by the user regenerates at once, without the timer and without marking the
// settings modified.
void TThreeDPanel::OnTilingChoice(wxCommandEvent&) { RegenerateMaps(); }

int TThreeDPanel::GetTiling() const { return tilingChoice->GetSelection(); }

// A changed tiling is regenerated shortly: when no texture hand-over follows (the texture did
// not change), nothing else would bring the viewers, the preview and the saved maps up to it.
void TThreeDPanel::SetTiling(int tiling) {
  if (tilingChoice->GetSelection() == tiling) return;
  tilingChoice->SetSelection(tiling);
  ArmRegeneration(kCheckDelayMs);
}

// Only stores the pointer; a second hand-over before the next idle replaces the first, and null
// drops a texture not yet applied.
void TThreeDPanel::SetSourceBitmap(TBitmap3U8* source) { pendingSource = source; }

void TThreeDPanel::OnIdle(wxIdleEvent& event) {
  if (pendingSource != nullptr) StartWantedRegeneration();
  // Skip lets other idle handlers run as well.
  event.Skip();
}

// The engine takes the source here, on the window's thread (a resampled copy or a copy at its
// own size: the texture is never read by the update's thread); its maps follow there.
void TThreeDPanel::ApplyPreviewSizeLimit() {
  // The pending texture becomes current even when it is null or when SetSource fails below.
  currentSource = pendingSource;
  pendingSource = nullptr;
  if (currentSource == nullptr) return;
  wxBusyCursor busy;
  // With a limit of 64x64 pixels, a 128x64 texture works at 90x45, while 512x8 fits and is taken
  // at its own size (0, 0).
  const TPreviewSize size = CalcPreviewSize(currentSource->GetWidth(), currentSource->GetHeight(), previewPixelLimit);
  const bool set = size.resampled ? engine.SetSource(*currentSource, size.width, size.height)
                                  : engine.SetSource(*currentSource, 0, 0);
  if (!set) return;
  DebugTrace("3D visualization size: %ux%u", size.width, size.height);
  // The displacement view image is sized first; if that fails, no update starts.
  if (SizeViewImage(1, size.width, size.height)) RegenerateMaps();
}

void TThreeDPanel::SetMaxPreviewPixels(uint64_t pixels) {
  previewPixelLimit = pixels;
  // Without a texture the new limit is only stored and applies to the next hand-over.
  if (currentSource == nullptr) return;
  // The running update's maps are dropped; the engine and the preview textures are cleared and the
  // same texture is applied again under the new limit.
  WaitForRegeneration(false);
  engine.Clear();
  preview->ClearTextures();
  pendingSource = currentSource;
  ApplyPreviewSizeLimit();
}

// The maps lent are those of a finished update: a running one is waited for, and none starts
// until they are given back.
bool TThreeDPanel::PrepareFullResolutionEngine(uint32_t maps) {
  // Updates for a pending texture or change run to the end first, so the maps lent match the
  // newest settings.
  WaitForRegeneration(true);
  if (pendingSource != nullptr || regenerationWanted) {
    StartWantedRegeneration();
    WaitForRegeneration(true);
  }
  const bool overLimit =
      currentSource != nullptr &&
      static_cast<uint64_t>(currentSource->GetWidth()) * currentSource->GetHeight() > previewPixelLimit;
  const bool byteNormals = currentSource != nullptr && (maps & kNormalBit) != 0 && !normalMapPreviewFloatingPoint;
  // The preview engine itself is lent; engineInUse stays &engine.
  if (!overLimit && !byteNormals) {
    DeleteFullResolutionEngine();
    mapsLent = true;
    return true;
  }
  wxBusyCursor busy;
  DeleteFullResolutionEngine();
  auto* fullSize = new (std::nothrow) TMaterialEngine(
      context, hostMode == kStandaloneHostMode ? TMaterialEngineVariant::kStandalone : TMaterialEngineVariant::kPlugin);
  // On every failure path the full-size engine is already gone, engineInUse is &engine and
  // mapsLent stays false.
  if (fullSize == nullptr) return false;
  fullSize->SetMapsToCome(maps);
  engine.CopySettingsTo(*fullSize);
  // Width and height 0 take the texture at its own size.
  if (!fullSize->SetSource(*currentSource, 0, 0)) {
    delete fullSize;
    return false;
  }
  engineInUse = fullSize;
  mapsLent = true;
  return true;
}

// The engine keeps its maps read-only; the save and the clipboard only read the image. The
// full-size engine makes the asked map alone and releases the one before.
TBitmap3U8* TThreeDPanel::GetMapBitmap(int map) {
  if (map == -1) map = mapNotebook->GetSelection();
  // Each full-size call frees the previous displacement image, so an earlier result from this call
  // is no longer valid.
  const bool fullSize = engineInUse != &engine;
  if (fullSize) {
    delete fullSizeDisplacementImage;
    fullSizeDisplacementImage = nullptr;
  }
  // Runs the engine's update of the given type and checks that the map's bit came back.
  const auto made = [&](int type, uint32_t bit) { return (engineInUse->Update(type) & bit) != 0; };
  switch (map) {
    case 1: {
      // The preview's displacement map is lent as its RGB view image.
      if (!fullSize) return &viewImages[1];
      if (!made(4, kDisplacementBit)) return nullptr;
      const TBitmap1Core<unsigned char>& grey = engineInUse->GetDisplacementMap();
      auto* image = new (std::nothrow) TBitmap3U8;
      if (image == nullptr || !image->CreateReuse(grey.GetWidth(), grey.GetHeight())) {
        delete image;
        return nullptr;  // the preview's own map would go out at the wrong size
      }
      image->SetFromGrey(grey);
      // Once the grey map is copied, the full-size engine frees its maps.
      engineInUse->ResetMaps();
      fullSizeDisplacementImage = image;
      return image;
    }
    case 2:
      if (fullSize && !made(5, kSpecularBit)) return nullptr;
      return const_cast<TBitmap3U8*>(&engineInUse->GetSpecularMap());
    case 3:
      if (fullSize && !made(6, kDiffuseBit)) return nullptr;
      return const_cast<TBitmap3U8*>(&engineInUse->GetDiffuseMap());
    // Index 0 and any index not listed give the normal map.
    default:
      if (fullSize && !made(3, kNormalBit)) return nullptr;
      return const_cast<TBitmap3U8*>(&engineInUse->GetNormalMap());
  }
}

void TThreeDPanel::ReleaseFullResolutionEngine() {
  DeleteFullResolutionEngine();
  // Without an earlier Prepare the call only tries to delete the full-size engine.
  if (!mapsLent) return;
  mapsLent = false;
  // Any change or texture that arrived while the maps were lent starts now.
  StartWantedRegeneration();
}

void TThreeDPanel::DeleteFullResolutionEngine() {
  // The embedded engine is never deleted.
  if (engineInUse == &engine) return;
  delete engineInUse;
  engineInUse = &engine;
  delete fullSizeDisplacementImage;
  fullSizeDisplacementImage = nullptr;
}

void TThreeDPanel::SetNormalMapPreviewFloatingPoint(bool floatingPoint) {
  // With no texture the choice is only stored and reaches the engine in the next
  // ApplySettingsToEngine; otherwise only the normal map is made again.
  if (normalMapPreviewFloatingPoint == floatingPoint) return;
  normalMapPreviewFloatingPoint = floatingPoint;
  if (currentSource != nullptr) RegenerateMaps();
}
