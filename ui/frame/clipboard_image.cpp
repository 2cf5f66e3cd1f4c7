#include "ui/frame/clipboard_image.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/log.h>

#include "imaging/bitmap3.h"

bool ReadClipboardImage(wxImage& image, int& loadResult) {
  loadResult = 0;
  if (!wxTheClipboard->Open()) return false;
  wxLogNull quiet;
  wxBitmapDataObject data;
  wxCustomDataObject bytes(wxDF_BITMAP);
  const bool offered = wxTheClipboard->IsSupported(wxDF_BITMAP);
  const bool decoded = offered && wxTheClipboard->GetData(data) && data.GetBitmap().IsOk();
  const bool fetched = offered && !decoded && wxTheClipboard->GetData(bytes);
  wxTheClipboard->Close();
  if (!offered) return false;
  if (decoded) {
    image = data.GetBitmap().ConvertToImage();
    if (image.IsOk()) return true;
    loadResult = -3;
    return false;
  }
  TBitmap3U8 probe;
  loadResult = fetched ? probe.LoadFromMemory(bytes.GetData(), bytes.GetSize(), 0, nullptr) : -2;
  // Bytes that the loader reads where the toolkit could not: the toolkit's failure stands.
  if (loadResult == 0) loadResult = -2;
  return false;
}
