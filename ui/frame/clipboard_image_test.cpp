#include "ui/frame/clipboard_image.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/timer.h>

#include "imaging/bitmap3.h"
#include "imaging/image_types.h"
#include "imaging/test_image_files.h"
#include "ui/test_support/clipboard_manager.h"
#include "ui/test_support/clipboard_owner.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"

namespace {

// Every pixel differs from its neighbours, so a changed byte shows.
wxImage Gradient(int width, int height) {
  wxImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetRGB(x, y, (x * 7 + y) & 255, (y * 5) & 255, (x ^ y) & 255);
  return image;
}

bool SamePixels(const wxImage& a, const wxImage& b) {
  return a.GetSize() == b.GetSize() &&
         std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * a.GetHeight() * 3, b.GetData());
}

bool SamePixels(const TBitmap3U8& a, const wxImage& b) {
  if (int(a.GetWidth()) != b.GetWidth() || int(a.GetHeight()) != b.GetHeight()) return false;
  const size_t row = size_t(b.GetWidth()) * 3;
  for (int y = 0; y < b.GetHeight(); ++y)
    if (!std::equal(b.GetData() + row * y, b.GetData() + row * (y + 1), static_cast<const uint8_t*>(a.PixelPtr(0, y))))
      return false;
  return true;
}

void PutPngBytes(const std::vector<unsigned char>& png) {
  ASSERT_TRUE(wxTheClipboard->Open());
  auto* data = new wxCustomDataObject(wxDF_BITMAP);
  data->SetData(png.size(), png.data());
  wxTheClipboard->SetData(data);
  wxTheClipboard->Close();
}

// Another program receives the PNG and nothing after its IEND chunk; copying the same pixels
// again, from another image, gives the same bytes; the PNG and the paste hold those pixels.
TEST(ClipboardImage, ACopyIsExactlyThePngOfItsPixelsEveryTime) {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  const wxImage image = Gradient(301, 203);
  ASSERT_TRUE(PutClipboardImage(image));
  const std::vector<unsigned char> first = guitest::ClipboardPng();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(guitest::PngLength(first), first.size());

  ASSERT_TRUE(PutClipboardImage(image.Copy()));
  EXPECT_EQ(guitest::ClipboardPng(), first);

  wxMemoryInputStream stream(first.data(), first.size());
  EXPECT_TRUE(SamePixels(wxImage(stream, wxBITMAP_TYPE_PNG), image));
  TBitmap3U8 pasted;
  int loadResult = -1;
  ASSERT_TRUE(ReadClipboardImage(pasted, loadResult));
  EXPECT_EQ(loadResult, 0);
  EXPECT_TRUE(SamePixels(pasted, image));
}

// A pasted bitmap is decoded as a file is: a PNG whose compressed image data fails its own
// check is refused as damaged. Here the check stands in a chunk of its own after the rows'
// data, where the toolkit's decoder meets it only once it has made every row and lets it pass.
TEST(ClipboardImage, ADamagedPngIsRefusedAsADamagedFileIs) {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  ASSERT_TRUE(PutClipboardImage(Gradient(64, 48)));
  const std::vector<unsigned char> whole = guitest::ClipboardPng();
  const size_t type = FindBytes(whole, {'I', 'D', 'A', 'T'});
  ASSERT_LT(type, whole.size());
  const uint32_t length = GetNumber(whole, type - 4, 4, true);
  const uint8_t* data = whole.data() + type + 4;
  uint8_t check[4] = {data[length - 4], data[length - 3], data[length - 2], uint8_t(data[length - 1] ^ 1)};
  const TFileBytes png = Spliced(whole, type - 4, type + 8 + length,
                                 Joined({PngChunk("IDAT", data, length - 4), PngChunk("IDAT", check, 4)}));
  wxMemoryInputStream stream(png.data(), png.size());
  wxLogNull quiet;
  ASSERT_TRUE(wxImage(stream, wxBITMAP_TYPE_PNG).IsOk());

  PutPngBytes(png);
  TBitmap3U8 pasted;
  int loadResult = 0;
  EXPECT_FALSE(ReadClipboardImage(pasted, loadResult));
  EXPECT_EQ(loadResult, kLoadDamaged);
}

// A paste from another program, however it answers: a bitmap that comes (also late) is
// decoded, bytes that are no whole PNG are refused as a damaged file is, and an owner that
// never answers is given up on after kOwnerAnswerMs as if the clipboard could not be opened.
// The wait sleeps (a round per event), and its timers keep running.
TEST(ClipboardImage, APasteWaitsForTheOwnerWithoutSpinningAndRefusesBadBytes) {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  const wxImage image = Gradient(64, 48);
  ASSERT_TRUE(PutClipboardImage(image));
  const std::vector<unsigned char> png = guitest::ClipboardPng();
  ASSERT_FALSE(png.empty());
  const std::vector<unsigned char> cut(png.begin(), png.begin() + png.size() / 2);
  using Answers = guitest::ClipboardOwner::Answers;
  struct Case {
    const char* what;
    Answers answers;
    int lateMs;
    std::vector<unsigned char> bytes;
    bool pasted;
    int loadResult;
  };
  const Case cases[] = {{"a PNG at once", Answers::kAtOnce, 0, png, true, 0},
                        {"a PNG after 1.5 s", Answers::kLate, 1500, png, true, 0},
                        {"no bytes", Answers::kAtOnce, 0, {}, false, kLoadDamaged},
                        {"half a PNG", Answers::kAtOnce, 0, cut, false, kLoadDamaged},
                        {"no answer", Answers::kNever, 0, png, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    guitest::ClipboardOwner owner(c.answers, c.bytes, c.lateMs);
    ASSERT_TRUE(owner.Owns());
    wxTimer ticking;
    int ticks = 0;
    ticking.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    ticking.Start(100);
    guitest::CountedEventLoop loop;
    const wxLongLong start = wxGetLocalTimeMillis();
    TBitmap3U8 pasted;
    int loadResult = 1;
    EXPECT_EQ(ReadClipboardImage(pasted, loadResult), c.pasted);
    const long waited = (wxGetLocalTimeMillis() - start).ToLong();
    ticking.Stop();
    EXPECT_EQ(loadResult, c.loadResult);
    if (c.pasted) {
      EXPECT_TRUE(SamePixels(pasted, image));
    }
    if (c.answers == Answers::kAtOnce) continue;
    EXPECT_GE(waited, c.answers == Answers::kNever ? kOwnerAnswerMs : c.lateMs);
    EXPECT_LT(waited, kOwnerAnswerMs + 5000);
    EXPECT_LT(loop.rounds, waited) << loop.rounds << " rounds of the event loop in " << waited << " ms";
    EXPECT_GE(ticks, 5) << "the timer ticked " << ticks << " times in " << waited << " ms";
  }
}

// A copy returns at once, with a clipboard manager that never answers: it asks no manager to
// store the clipboard. Nor does the end of the toolkit's outermost loop after it, which a
// dialog runs where nothing else runs one (the plug-in's dialogs in a host without the
// toolkit): only the program's own end hands the copy over.
TEST(ClipboardImage, ACopyAndADialogsEndAskNoClipboardManager) {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  guitest::ClipboardManager manager(guitest::ClipboardManager::Answers::kNever);
  ASSERT_TRUE(manager.Holds());
  ASSERT_EQ(gtk_main_level(), 0u);
  ASSERT_TRUE(PutClipboardImage(Gradient(64, 48)));
  wxDialog dialog(nullptr, wxID_ANY, "Dialog");
  guitest::RunSoon([&] { dialog.EndModal(wxID_OK); });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_FALSE(guitest::ClipboardPng().empty());
  EXPECT_EQ(manager.SaveRequests(), 0);
}

}  // namespace
