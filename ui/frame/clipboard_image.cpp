#include "ui/frame/clipboard_image.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "imaging/bitmap3.h"

bool ReadClipboardImage(TBitmap3U8& image, int& loadResult) {
  loadResult = 0;
  if (!wxTheClipboard->Open()) return false;
  wxLogNull quiet;
  wxCustomDataObject bytes(wxDF_BITMAP);
  const bool offered = wxTheClipboard->IsSupported(wxDF_BITMAP);
  const bool fetched = offered && wxTheClipboard->GetData(bytes);
  wxTheClipboard->Close();
  if (!offered) return false;
  loadResult = fetched ? image.LoadFromMemory(bytes.GetData(), bytes.GetSize(), 0, nullptr) : -2;
  return loadResult == 0;
}

bool PutClipboardImage(const wxImage& image) {
  wxMemoryOutputStream encoded;
  if (!image.IsOk() || !image.SaveFile(encoded, wxBITMAP_TYPE_PNG)) return false;
  // On this toolkit the bitmap format is `image/png`.
  auto* data = new wxCustomDataObject(wxDF_BITMAP);
  data->SetData(encoded.GetLength(), encoded.GetOutputStreamBuffer()->GetBufferStart());
  if (!wxTheClipboard->Open()) {
    delete data;
    return false;
  }
  const bool put = wxTheClipboard->SetData(data);
  wxTheClipboard->Close();
  if (put) wxTheClipboard->Flush();
  return put;
}
