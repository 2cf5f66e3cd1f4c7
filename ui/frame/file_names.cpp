/*
 * Builds strings for the file dialogs. One appends a default extension to a name that has none.
 * The other builds the load wildcard, whose "All Formats" entry merges the FreeImage extensions of
 * every format it can read with the endings of the fixed per-format filters.
 */
#include "ui/frame/file_names.h"

#include <set>

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include "imaging/free_image.h"

namespace {

const char* const kFormatFilters =
    "BMP (*.BMP)|*.bmp|GIF (*.GIF)|*.gif|JPEG (*.JPG;*.JPEG;*.JPE)|*.jpg;*.jpeg;*.jpe|PNG (*.PNG)|*.png|"
    "Targa (*.TGA;*.VDA;*.ICB;*.VST)|*.tga;*.vda;*.icb;*.vst|TIFF (*.TIF;*.TIFF)|*.tif;*.tiff";

}  // namespace

bool AppendDefaultExtension(wxString& path, const wxString& extension) {
  // wxFileName looks only at the name part, so a dot in a folder name does not count as an
  // extension.
  if (wxFileName(path).HasExt()) return false;
  path += "." + extension;
  return true;
}

wxString ImageLoadWildcard() {
  std::set<wxString> endings;
  for (int fif = 0; fif < FreeImage_GetFIFCount(); ++fif) {
    const char* list = FreeImage_GetFIFExtensionList(static_cast<FREE_IMAGE_FORMAT>(fif));
    if (!FreeImage_FIFSupportsReading(static_cast<FREE_IMAGE_FORMAT>(fif)) || list == nullptr) continue;
    for (const wxString& extension : wxStringTokenize(list, ",")) endings.insert(extension.Lower());
  }
  // The filters' own endings too (Targa's older names).
  const wxArrayString fields = wxStringTokenize(kFormatFilters, "|", wxTOKEN_RET_EMPTY_ALL);
  for (size_t i = 1; i < fields.size(); i += 2)
    for (const wxString& pattern : wxStringTokenize(fields[i], ";")) endings.insert(pattern.AfterFirst('.'));
  wxString all;
  // The set sorts the endings and drops duplicates; for example, {bmp, gif} gives "*.bmp;*.gif".
  for (const wxString& ending : endings) all += (all.empty() ? "*." : ";*.") + ending;
  return "All Formats|" + all + "|" + kFormatFilters;
}
