#include "ui/frame/clipboard_image.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "ui/test_support/gui_test.h"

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
  wxImage pasted;
  int loadResult = -1;
  ASSERT_TRUE(ReadClipboardImage(pasted, loadResult));
  EXPECT_EQ(loadResult, 0);
  EXPECT_TRUE(SamePixels(pasted, image));
}

}  // namespace
