// TMainPanel: the texture and the maps to and from files and the clipboard, and the question
// before unsaved work is lost.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/utils.h>

#include "imaging/bitmap3.h"
#include "imaging/utilities.h"
#include "material/map_kernels.h"
#include "ui/frame/clipboard_image.h"
#include "ui/frame/file_names.h"
#include "ui/frame/modal_functions.h"
#include "ui/frame/question_boxes.h"
#include "ui/frame/settings_store.h"
#include "ui/frame/texture_limits.h"
#include "ui/frame/with_reason.h"
#include "ui/main_panel/main_panel.h"
#include "ui/material3d/three_d_panel.h"
#include "ui/texture/plug_panel.h"

namespace {

// The four map bits 1, 2, 4 and 8 together, the whole set of maps.
constexpr int kAllMaps = 15;

// The filter order here must match kFormatOfFilter: BMP, JPEG, PNG, Targa, TIFF.
const char* const kSaveWildcard =
    "BMP (*.BMP)|*.bmp|JPEG (*.JPG;*.JPEG;*.JPE)|*.jpg;*.jpeg;*.jpe|PNG (*.PNG)|*.png|"
    "Targa (*.TGA;*.VDA;*.ICB;*.VST)|*.tga;*.vda;*.icb;*.vst|TIFF (*.TIF;*.TIFF)|*.tif;*.tiff";

// Save filter index <-> file format, and each format's default extension.
constexpr TImageFileFormat kFormatOfFilter[5] = {kFormatBMP, kFormatJPEG, kFormatPNG, kFormatTGA, kFormatTIFF};
// A format with no save filter, such as the 255 the file fields start with, selects the PNG
// filter.
int FilterOfFormat(TImageFileFormat format) {
  for (int filter = 0; filter < 5; ++filter)
    if (kFormatOfFilter[filter] == format) return filter;
  return 2;  // PNG
}
// The table is indexed by the format's value, so its order must follow TImageFileFormat; anything
// outside 0..5 gets png.
const char* DefaultExtension(TImageFileFormat format) {
  static const char* const kExtensions[] = {"jpg", "png", "bmp", "tiff", "tga", "gif"};
  return format >= 0 && format <= 5 ? kExtensions[format] : "png";
}
// JPEG takes the user's quality; every other format is passed 100.
int SaveQuality(TImageFileFormat format, int jpegQuality) { return format == kFormatJPEG ? jpegQuality : 100; }

void ShowError(const wxString& text, const wxString& caption) {
  ShowMessageBox(text, caption, wxOK | wxICON_ERROR, nullptr);
}

// A missing config object or key yields an empty folder.
wxString ReadFolder(const char* key) {
  wxFileConfig* config = GetConfig(kUserConfigId);
  return config ? config->Read(key, "") : wxString();
}
void WriteFolder(const char* key, const wxString& folder) {
  if (wxFileConfig* config = GetConfig(kUserConfigId)) config->Write(key, folder);
}

// Only the last file's name and extension are offered; the dialog's folder comes from the stored
// setting.
wxString NameAndExtension(const wxString& path) { return path.empty() ? wxString() : wxFileName(path).GetFullName(); }

// Map order of a save: map index for the 3D tab, map bit, suffix index (0 diffuse, 1 normal,
// 2 displacement, 3 specular).
struct TMapEntry {
  int index;
  int bit;
  int suffix;
};
// Saves run normal, displacement, specular, diffuse; the normal entry, for example, is 3D map 0,
// bit 2 and suffix 1 (_NORMAL by default).
constexpr TMapEntry kMapOrder[4] = {{0, 2, 1}, {1, 4, 2}, {2, 8, 3}, {3, 1, 0}};

}  // namespace

bool TMainPanel::SetTexture(const uint8_t* pixels, uint32_t width, uint32_t height, int32_t step) {
  // No replacement while a generation may still write the current texture.
  if (IsGenerating()) return false;
  if (width < kMinTextureSide || height < kMinTextureSide) {
    ShowError(TextureTooSmallText(), "Texture Size Too Small");
    return false;
  }
  if (width > kMaxTextureSide || height > kMaxTextureSide) {
    ShowError(TextureTooBigText(), "Texture Size Too Big");
    return false;
  }
  // The new pair is made before the old one goes, so a lack of memory keeps the texture.
  TImageMaskPair replacement;
  // Optional so the busy indication can end before the memory error box appears; otherwise it ends
  // with the function.
  std::optional<TBusyIndication> busy(std::in_place, *textureTab);
  if (!TImageMaskPair::CreateFromHost(replacement, width, height, pixels, step, nullptr, 0, 0, 0, 0, nullptr, 0,
                                      pixels ? 255 : 0)) {
    busy.reset();
    ShowError("Not enough memory to create texture.", "Out of memory");
    return false;
  }
  // step is the source's row stride in bytes, so padded rows are copied width * 3 bytes at a time:
  // width 1000 with step 3004 skips 4 bytes after each row.
  if (pixels) {
    // Without destination rows the pair starts black: copy the source in.
    for (uint32_t y = 0; y < height; ++y)
      std::memcpy(replacement.image->PixelPtr(0, int(y)), pixels + ptrdiff_t(y) * step, size_t(width) * 3);
  } else {
    DrawPlaceholderPattern(*replacement.image);
  }
  // The old pair is kept by value so it can be put back if the tab refuses the new one.
  const TImageMaskPair previous = *texture;
  *texture = replacement;
  // On refusal the tab is pointed back at the old pair and the new pair freed, leaving everything
  // as it was.
  if (!textureTab->SetOutput(texture->image, &texture->mask)) {
    *texture = previous;
    textureTab->SetOutput(texture->image, &texture->mask);
    TImageMaskPair::Free(replacement);
    return false;
  }
  TImageMaskPair old = previous;
  TImageMaskPair::Free(old);
  UpdateTitle(width, height);
  // The 3D tab starts over for the new texture.
  materialTab->ResetForNewTexture();
  // With the 3D tab showing, Refresh3DTabTexture hands the texture over right below, so the
  // changed flag is cleared to avoid a second hand-over at the next page change.
  if (notebook->GetSelection() == 1) textureTab->SetTextureChanged(false);
  Refresh3DTabTexture();
  return true;
}

bool TMainPanel::LoadTextureFile(const wxString& path, int* loadResult) {
  TBitmap3U8 loaded;
  int format = kFormatOther;
  int result;
  {
    // The busy indication covers only the file read.
    TBusyIndication busy(*textureTab);
    result = loaded.LoadFileW(path.ToStdWstring().c_str(), 255, &format);
  }
  if (loadResult) *loadResult = result;
  // Returns true although nothing was loaded, so the caller shows no second error.
  if (result == kLoadTooLarge) {
    // Refused by its declared size before any pixel was read: the size message, as for a
    // texture made larger than the limit.
    ShowError(TextureTooBigText(), "Texture Size Too Big");
    return true;
  }
  // Other negative results go back to the caller, which explains them through LoadResultText.
  if (result < 0) return false;
  // SetTexture reports its own errors; path and format are remembered only when the texture was
  // replaced.
  if (SetTexture(static_cast<const uint8_t*>(loaded.GetPixels()), loaded.GetWidth(), loaded.GetHeight(),
                 int32_t(loaded.GetStride()))) {
    textureFilePath = path;
    textureFileFormat = format;
  }
  return true;
}

void TMainPanel::LoadTexture(const wxString& path) {
  // Refused during a generation, and when the save question is cancelled or the save it leads to
  // fails.
  if (IsGenerating() || !AskToSave()) return;
  wxString file = path;
  if (file.empty()) {
    TFileDialogRequest request;
    request.parent = this;
    request.title = "Load Texture";
    request.folder = ReadFolder("LastCanvasLoadFolder");
    request.wildcard = ImageLoadWildcard();
    request.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    TFileDialogResult chosen;
    // Only the first chosen path is loaded.
    if (ShowFileDialog(request, chosen) != wxID_OK || chosen.paths.empty()) return;
    WriteFolder("LastCanvasLoadFolder", chosen.folder);
    file = chosen.paths[0];
  }
  int result = 0;
  // result is set by LoadTextureFile before any failure can be reported.
  if (!LoadTextureFile(file, &result))
    ShowError(WithReason("Could not load image file:\n \n" + file, LoadResultText(result)), "Error Loading Texture");
}

bool TMainPanel::SaveTexture(bool saveAs) {
  if (IsGenerating()) return false;
  wxString path = textureFilePath;
  // The dialog is skipped only for a repeat save to a known file in a known format.
  if (textureFilePath.empty() || textureFileFormat == kFormatOther || saveAs) {
    TFileDialogRequest request;
    request.parent = this;
    request.title = "Save Texture";
    request.folder = ReadFolder("LastCanvasSaveFolder");
    request.fileName = NameAndExtension(textureFilePath);
    request.wildcard = kSaveWildcard;
    request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    // The filter starts at the last format used, or PNG when there is none.
    request.filterIndex = FilterOfFormat(textureFileFormat);
    TFileDialogResult chosen;
    if (ShowFileDialog(request, chosen) != wxID_OK || chosen.paths.empty()) return false;
    // Out-of-range filter indexes are clamped to the five formats.
    const TImageFileFormat format = kFormatOfFilter[std::clamp(chosen.filterIndex, 0, 4)];
    path = chosen.paths[0];
    WriteFolder("LastCanvasSaveFolder", chosen.folder);
    // The dialog asked about the name as typed; a completed name needs its own question.
    if (AppendDefaultExtension(path, DefaultExtension(format)) && wxFileName::FileExists(path) &&
        AskYesNo("A file with the same name exists - overwrite?", "Overwrite File?", this) != wxYES)
      return false;
    // The format is stored only once the name is accepted, so a refused overwrite keeps the old
    // one.
    textureFileFormat = format;
  }
  wxBusyCursor busy;
  if (!textureTab->GetTexture()->SaveW(path.ToStdWstring().c_str(), textureFileFormat,
                                       SaveQuality(textureFileFormat, jpegQuality))) {
    // errno is read at once, before the message box can change it.
    const int error = errno;
    ShowError(WithReason("Could not save image file:\n \n" + path, SaveResultText(error)), "Error Saving Texture");
    return false;
  }
  // Clearing the texture tab's modified flag is what AskToSave checks in the standalone program.
  textureFilePath = path;
  textureTab->SetModified(false);
  return true;
}

TBitmap3U8* TMainPanel::NormalMapForExport(TBitmap3U8* map, TBitmap3U8& scratch) const {
  // With both axes at their default no copy is made and the map itself is returned.
  if (normalAxisRight && normalAxisDown) return map;
  // A maximum of 0 is treated as 255.
  const uint32_t max = map->GetMaxValue() > 0 ? uint32_t(map->GetMaxValue()) : 255;
  if (!scratch.Create(map->GetWidth(), map->GetHeight(), max, 0)) return nullptr;
  // A channel is flipped for each axis setting that is off.
  FlipNormalMapChannels(scratch, !normalAxisRight, !normalAxisDown, *map);
  return &scratch;
}

bool TMainPanel::SaveMaps(int maps, bool ask) {
  // Without a remembered path and format the dialog is always shown.
  if (mapsFilePath.empty() || mapsFileFormat == kFormatOther) ask = true;
  // 0 stands for the map the 3D tab shows.
  if (maps == 0) maps = materialTab->GetCurrentMapFlag();
  wxString path = mapsFilePath;
  if (ask) {
    wxString title;
    switch (maps) {
      case 1: title = "Save Diffuse Map"; break;
      case 2: title = "Save Normal Map"; break;
      case 4: title = "Save Displacement Map"; break;
      case 8: title = "Save Specular Map"; break;
      // Any other value, combined bits included, saves the whole set.
      default:
        title = "Save All 3D Material Maps";
        maps = kAllMaps;
        break;
    }
    TFileDialogRequest request;
    request.parent = this;
    request.title = title;
    request.folder = ReadFolder("LastThreeDSaveFolder");
    request.fileName = NameAndExtension(mapsFilePath);
    request.wildcard = kSaveWildcard;
    // No overwrite prompt here: the files written can carry suffixes, and the loop below asks
    // about them.
    request.style = wxFD_SAVE;
    request.filterIndex = FilterOfFormat(mapsFileFormat);
    TFileDialogResult chosen;
    if (ShowFileDialog(request, chosen) != wxID_OK || chosen.paths.empty()) return false;
    mapsFileFormat = kFormatOfFilter[std::clamp(chosen.filterIndex, 0, 4)];
    path = chosen.paths[0];
    WriteFolder("LastThreeDSaveFolder", chosen.folder);
    // Unlike SaveTexture, the completed name is not checked here; the loop checks each file it
    // writes.
    AppendDefaultExtension(path, DefaultExtension(mapsFileFormat));
  }
  wxBusyCursor busy;

  wxFileName name(path);
  if (maps == kAllMaps) {
    // A chosen name that already ends in a map's suffix stands for the whole set.
    for (int suffix = 0; suffix < 4; ++suffix) {
      const wxString& ending = mapSuffixes[suffix];
      if (!ending.empty() && name.GetName().EndsWith(ending) && name.GetName().length() > ending.length()) {
        name.SetName(name.GetName().Left(name.GetName().length() - ending.length()));
        break;
      }
    }
    // The stripped path is what mapsFilePath remembers.
    path = name.GetFullPath();
  }
  // A single map is saved under the chosen name as it is, with no suffix.
  const auto fileNameOf = [&](int suffix) {
    wxFileName file(name);
    if (maps == kAllMaps) file.SetName(name.GetName() + mapSuffixes[suffix]);
    return file.GetFullPath();
  };
  if (maps == kAllMaps) {
    // Equal suffixes, for example two left empty, give equal names and stop the save before
    // anything is written.
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b)
        if (fileNameOf(a) == fileNameOf(b)) {
          ShowError("Two of the selected maps would be saved under the same file name. Give the maps different "
                    "suffixes in the options.",
                    "Error Saving Maps");
          return false;
        }
  }

  // The full-resolution engine is prepared only for the requested bits; from here on it is
  // released after the loop, whatever fails.
  if (!materialTab->PrepareFullResolutionEngine(uint32_t(maps))) {
    ShowError("Could not save 3D map: out of memory", "Error Saving 3D Map");
    return false;
  }
  bool allSaved = true;
  // One answer covers all files of this save.
  int overwrite = 0;  // 0 undecided, wxYES, wxNO
  for (const TMapEntry& entry : kMapOrder) {
    if ((maps & entry.bit) == 0) continue;
    const wxString file = fileNameOf(entry.suffix);
    TBitmap3U8* image = materialTab->GetMapBitmap(entry.index);
    TBitmap3U8 flipped;
    // Only the normal map (bit 2) goes through the axis flip; flipped holds the copy for this pass
    // of the loop.
    if (image && entry.bit == 2) {
      image = NormalMapForExport(image, flipped);
      if (!image) {
        ShowError("Could not save normal map: out of memory", "Error Saving Normal Map");
        allSaved = false;
        continue;
      }
    }
    if (!image) {
      ShowError("Out of memory saving image file:\n \n" + file, "Error Saving 3D Map");
      allSaved = false;
      continue;
    }
    // An empty map has not been generated yet.
    if (image->GetWidth() == 0 || image->GetHeight() == 0) {
      ShowError("Map has not been generated - please change to the 3D Texture section to generate this bitmap",
                "Map Not Yet Generated");
      allSaved = false;
      continue;
    }
    // Repeat saves without the dialog overwrite existing files without asking.
    if (ask && wxFileName::FileExists(file)) {
      if (overwrite == 0) {
        // The first existing file asks once; the answer applies to the rest, and a No skips each
        // existing file while new ones are still written.
        overwrite = maps == kAllMaps
                        ? AskYesNo("One or more files with the same name exist - overwrite?", "Overwrite File(s)?", this)
                        : AskYesNo("A file with the same name exists - overwrite?", "Overwrite File?", this);
      }
      if (overwrite != wxYES) {
        allSaved = false;
        continue;
      }
    }
    if (!image->SaveW(file.ToStdWstring().c_str(), mapsFileFormat, SaveQuality(mapsFileFormat, jpegQuality))) {
      const int error = errno;
      ShowError(WithReason("Could not save image file:\n \n" + file, SaveResultText(error)), "Error Saving 3D Map");
      allSaved = false;
    }
  }
  // Released even when some maps failed.
  materialTab->ReleaseFullResolutionEngine();
  // The path is remembered even after failures, so the next save without the dialog goes to the
  // same place.
  mapsFilePath = path;
  // Only a complete save clears the 3D tab's modified flag.
  if (allSaved) materialTab->SetModified(false);
  return allSaved;
}

bool TMainPanel::PutImageOnClipboard(const TBitmap3U8& image) {
  // Rows of exactly width * 3 bytes can be wrapped; others are copied into a tight image.
  const uint32_t width = image.GetWidth(), height = image.GetHeight();
  wxImage wrapped;
  // Wrapping with static data avoids a copy: the wxImage neither owns nor frees the pixels.
  if (image.GetStride() == width * 3) {
    wrapped = wxImage(int(width), int(height), static_cast<unsigned char*>(image.GetPixels()), true);
  } else {
    // The new buffer is left uncleared, as every row is overwritten below.
    wrapped = wxImage(int(width), int(height), false);
    if (!wrapped.IsOk()) return false;
    for (uint32_t y = 0; y < height; ++y)
      std::memcpy(wrapped.GetData() + size_t(y) * width * 3, image.PixelPtr(0, int(y)), size_t(width) * 3);
  }
  return PutClipboardImage(wrapped);
}

void TMainPanel::CopyTexture() {
  if (IsGenerating()) return;
  if (!PutImageOnClipboard(*textureTab->GetTexture()))
    ShowError("Could not save texture into clipboard", "Error Copying Texture");
}

void TMainPanel::CopyMap(int mapIndex) {
  bool copied = false;
  if (mapIndex < 0) {
    const int flag = materialTab->GetCurrentMapFlag();
    // Maps the shown map's flag to a 3D map index: 2 (normal) to 0, 4 (displacement) to 1, 8
    // (specular) to 2, anything else to 3 (diffuse).
    mapIndex = flag == 2 ? 0 : flag == 4 ? 1 : flag == 8 ? 2 : 3;
  }
  // The clamp keeps the bit lookup inside kMapOrder for any index a caller passes.
  if (materialTab->PrepareFullResolutionEngine(uint32_t(kMapOrder[std::clamp(mapIndex, 0, 3)].bit))) {
    TBitmap3U8* image = materialTab->GetMapBitmap(mapIndex);
    TBitmap3U8 flipped;
    if (image && materialTab->GetCurrentMapFlag() == 2) image = NormalMapForExport(image, flipped);
    // A failed flip copy leaves image null, which reports the copy as failed.
    copied = image && PutImageOnClipboard(*image);
  }
  // Released whether or not preparation succeeded.
  materialTab->ReleaseFullResolutionEngine();
  if (!copied) ShowError("Could not copy 3D Map into clipboard", "Error Copying 3D Map");
}

bool TMainPanel::AskToSave() {
  textureTab->TakeTextureChanged();
  // Only the standalone program counts an unsaved texture; in the plug-in only the maps are asked
  // about.
  const bool textureCounts = hostMode == 1 && textureTab->IsModified();
  const bool mapsCount = materialTab->IsModified();
  if (!textureCounts && !mapsCount) return true;
  int answer;
  if (textureCounts && mapsCount)
    answer = AskYesNoCancel("Do you want to save the Texture and 3D Material Maps?", "Save Texture and 3D Maps", this);
  else if (mapsCount)
    answer = AskYesNoCancel("Do you want to save the 3D Material Maps?", "Save 3D Maps", this);
  else
    answer = AskYesNoCancel("Do you want to save the Texture?", "Save Texture", this);
  if (answer == wxCANCEL) return false;
  // No discards the changes by clearing both modified flags, so the question is not repeated.
  if (answer == wxNO) {
    textureTab->SetModified(false);
    materialTab->SetModified(false);
    return true;
  }
  // Yes: the window may close only when what counts was saved.
  if (textureCounts && !SaveTexture(true)) return false;
  if (mapsCount && !SaveMaps(kAllMaps, true)) return false;
  return true;
}
