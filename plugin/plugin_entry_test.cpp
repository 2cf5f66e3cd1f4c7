#include "plugin/plugin_entry.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>

#include "plugin/main_dialog.h"
#include "plugin/recording_host.h"
#include "ui/main_panel/main_panel.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"
#include "ui/texture/plug_panel.h"

namespace {

// A host image with padded rows and sentinel bytes around it, separate input and output
// buffers, and a record over them whose filter rectangle is the given area.
struct HostImage {
  RecordingHost host;
  host::BigDocument big{};
  int32_t bytesPerPixel;
  std::vector<uint8_t> input, output;

  HostImage(int16_t mode, int16_t planes, int32_t bytesPerPixel, int16_t imageWidth, int16_t imageHeight,
            host::Rect16 area, int32_t padding)
      : bytesPerPixel(bytesPerPixel) {
    host.record.sSPBasic = &host.basic;
    host::FilterRecord& r = host.record;
    r.imageMode = mode;
    r.planes = planes;
    r.imageSize = {imageHeight, imageWidth};
    r.filterRect = area;
    r.inRowBytes = r.outRowBytes = imageWidth * bytesPerPixel + padding;
    input.resize(size_t(r.inRowBytes) * imageHeight + 64);
    uint32_t seed = 99;
    for (uint8_t& byte : input) byte = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    output.assign(input.size() + 64, 0xEE);
    r.inData = input.data() + 32;
    r.outData = output.data() + 32;
  }
  HostImage(const HostImage&) = delete;
  HostImage& operator=(const HostImage&) = delete;
  host::FilterRecord* Record() { return &host.record; }
  uint8_t* InPixel(int x, int y) { return static_cast<uint8_t*>(host.record.inData) + y * host.record.inRowBytes + x * bytesPerPixel; }
  uint8_t* OutPixel(int x, int y) { return static_cast<uint8_t*>(host.record.outData) + y * host.record.outRowBytes + x * bytesPerPixel; }
  // The filter rectangle's bytes of the input or the output.
  std::vector<uint8_t> AreaBytes(bool ofOutput) {
    const host::Rect16& a = host.record.filterRect;
    std::vector<uint8_t> bytes;
    for (int y = a.top; y < a.bottom; ++y) {
      const uint8_t* row = ofOutput ? OutPixel(a.left, y) : InPixel(a.left, y);
      bytes.insert(bytes.end(), row, row + (a.right - a.left) * bytesPerPixel);
    }
    return bytes;
  }
  // The output with the filter rectangle blanked: what must stay untouched.
  std::vector<uint8_t> OutsideArea() {
    std::vector<uint8_t> copy = output;
    const host::Rect16& a = host.record.filterRect;
    for (int y = a.top; y < a.bottom; ++y)
      std::memset(copy.data() + 32 + y * host.record.outRowBytes + a.left * bytesPerPixel, 0,
                  size_t(a.right - a.left) * bytesPerPixel);
    return copy;
  }
};

int16_t Call(int16_t selector, void* record) {
  int16_t result = 1;
  HandlePluginCall(selector, record, nullptr, &result);
  return result;
}

void ClickButton(wxWindow* dialog, int id) {
  wxWindow* button = wxWindow::FindWindowById(id, dialog);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

TEST(PluginEntry, DefaultGeometryKeepsAUsableSizeCentred) {
  struct Case { int w, h; wxPoint position; wxSize size; };
  const Case cases[] = {{1024, 768, {17, 58}, {990, 652}},
                        {800, 600, {60, 45}, {680, 510}},
                        {1920, 1080, {144, 81}, {1632, 918}},
                        {1000, 650, {5, 25}, {990, 600}}};
  for (const Case& c : cases) {
    wxPoint position;
    wxSize size;
    DefaultWindowGeometryForScreen(c.w, c.h, position, size);
    EXPECT_EQ(position, c.position) << c.w << "x" << c.h;
    EXPECT_EQ(size, c.size) << c.w << "x" << c.h;
  }
}

TEST(PluginEntry, AreasOutsideTheSizeLimitsShowTheirMessageAndWriteNothing) {
  guitest::ModalAnswerer answerer;
  answerer.QueueMessageBoxAnswer(wxID_OK);
  answerer.QueueMessageBoxAnswer(wxID_OK);
  HostImage narrow(host::kModeRGB, 3, 3, 40, 500, {0, 0, 500, 31}, 0);
  const std::vector<uint8_t> before = narrow.output;
  EXPECT_EQ(Call(host::kSelectorContinue, narrow.Record()), -128);
  EXPECT_EQ(narrow.output, before);

  // 16385 columns, given in 32-bit coordinates over a buffer that is never read.
  HostImage wide(host::kModeRGB, 3, 3, 40, 40, {0, 0, 40, 40}, 0);
  wide.big.PluginUsing32BitCoordinates = 1;
  wide.big.imageSize32 = {40, 16385};
  wide.big.filterRect32 = {0, 0, 40, 16385};
  wide.Record()->bigDocumentData = &wide.big;
  EXPECT_EQ(Call(host::kSelectorContinue, wide.Record()), -128);

  ASSERT_EQ(answerer.MessageBoxes().size(), 2u);
  EXPECT_EQ(answerer.MessageBoxes()[0].caption, "Image area too small");
  EXPECT_TRUE(answerer.MessageBoxes()[0].text.StartsWith(
      "Quiltora can only generate image areas with a size of at least 32x32 pixels.\n \nIf you're generating"));
  EXPECT_TRUE(answerer.MessageBoxes()[0].style & wxICON_ERROR);
  EXPECT_EQ(answerer.MessageBoxes()[1].caption, "Texture Size Too Big");
  EXPECT_EQ(answerer.MessageBoxes()[1].text, "Quiltora can only generate texture areas up to 16384x16384 pixels.");
  EXPECT_TRUE(answerer.DriveDialogTitles().empty());
}

// 8-bit RGB with a transparency plane of every kind of value, in a padded area.
struct TransparentImage : HostImage {
  TransparentImage() : HostImage(host::kModeRGB, 4, 4, 70, 60, {5, 3, 55, 67}, 6) {
    const uint8_t alphas[] = {0, 1, 64, 127, 128, 200, 254, 255};
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 70; ++x) InPixel(x, y)[3] = alphas[(x / 4 + y) % 8];
  }
};

TEST(PluginEntry, CancelAndTheCloseBoxReturnTheHostsTransparencyExactly) {
  const std::vector<std::pair<const char*, std::function<void(wxDialog*)>>> endings = {
      {"cancel button", [](wxDialog* dialog) { ClickButton(dialog, kIdCancel); }},
      {"close box", [](wxDialog* dialog) { dialog->Close(false); }},
  };
  for (const auto& [name, end] : endings) {
    TransparentImage image;
    const std::vector<uint8_t> outside = image.OutsideArea();
    guitest::ModalAnswerer answerer;
    answerer.QueueDialogDriver(end);
    EXPECT_EQ(Call(host::kSelectorContinue, image.Record()), -128) << name;
    EXPECT_EQ(image.AreaBytes(true), image.AreaBytes(false)) << name;
    EXPECT_EQ(image.OutsideArea(), outside) << name;
    EXPECT_EQ(image.host.acquired, image.host.released) << name;
    EXPECT_EQ(image.host.acquired, 2) << name;
  }
}

}  // namespace
