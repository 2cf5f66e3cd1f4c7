#include "plugin/plugin_entry.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "plugin/host_image_conversion.h"
#include "plugin/main_dialog.h"
#include "plugin/recording_host.h"
#include "ui/canvas/canvas_window.h"
#include "ui/main_panel/main_panel.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"
#include "ui/texture/plug_panel.h"

namespace {

// A host image with padded rows and sentinel bytes around it, separate input and output
// buffers, and a record over them whose filter rectangle is the given area; the buffers hold
// the whole image in the planes start asks for.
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
    r.inRect = r.outRect = {0, 0, imageHeight, imageWidth};
    const int16_t channels = int16_t(ImageModeChannelCount(mode));
    r.inHiPlane = r.outHiPlane = planes > channels ? channels : int16_t(channels - 1);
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
  const host::Rect16& Area() const { return host.record.filterRect; }
  uint8_t* InPixel(int x, int y) { return static_cast<uint8_t*>(host.record.inData) + y * host.record.inRowBytes + x * bytesPerPixel; }
  uint8_t* OutPixel(int x, int y) { return static_cast<uint8_t*>(host.record.outData) + y * host.record.outRowBytes + x * bytesPerPixel; }
  // The filter rectangle's bytes of the input or the output.
  std::vector<uint8_t> AreaBytes(bool ofOutput) {
    const host::Rect16& a = Area();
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
    const host::Rect16& a = Area();
    for (int y = a.top; y < a.bottom; ++y)
      std::memset(copy.data() + 32 + y * host.record.outRowBytes + a.left * bytesPerPixel, 0,
                  size_t(a.right - a.left) * bytesPerPixel);
    return copy;
  }
};

// 8-bit RGB with a transparency plane of every kind of value, in a padded area (by default
// columns 3..66, rows 5..54 of a 70 x 60 image).
struct TransparentImage : HostImage {
  explicit TransparentImage(int16_t width = 70, int16_t height = 60, host::Rect16 area = {5, 3, 55, 67})
      : HostImage(host::kModeRGB, 4, 4, width, height, area, 6) {
    const uint8_t alphas[] = {0, 1, 64, 127, 128, 200, 254, 255};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) InPixel(x, y)[3] = alphas[(x / 4 + y) % 8];
  }
};

int16_t Call(int16_t selector, void* record) {
  int16_t result = 1;
  HandlePluginCall(selector, record, nullptr, &result);
  return result;
}

void PressEscape(wxWindow* dialog) {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = WXK_ESCAPE;
  key.SetEventObject(dialog);
  dialog->GetEventHandler()->ProcessEvent(key);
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

TEST(PluginEntry, PrepareAndStartSetTheRecordAndAskOnlyForColourAndOneTransparencyPlane) {
  HostImage image(host::kModeRGB, 3, 3, 40, 50, {0, 0, 50, 40}, 0);
  host::FilterRecord& r = *image.Record();
  EXPECT_EQ(Call(host::kSelectorPrepare, &r), 0);
  EXPECT_EQ(r.bufferSpace, 4194304);
  r.maskRect = {1, 2, 3, 4};
  EXPECT_EQ(Call(host::kSelectorStart, &r), 0);
  EXPECT_EQ(r.inRect.top, 0);
  EXPECT_EQ(r.inRect.left, 0);
  EXPECT_EQ(r.inRect.bottom, 50);
  EXPECT_EQ(r.inRect.right, 40);
  EXPECT_EQ(r.outRect.bottom, 50);
  EXPECT_EQ(r.outRect.right, 40);
  EXPECT_EQ(r.maskRect.bottom, 0);
  EXPECT_EQ(r.maskRect.right, 0);

  // The texture's rows hold the colour planes and at most one transparency plane: a host
  // with more planes is asked for only those, one with fewer than the colours is refused.
  // Start does not judge whether the conversion supports a mode it knows (indexed colour);
  // a mode without a channel count (negative, above 15) and bitmap mode, whose pixels are
  // bits, are refused.
  struct Case { int16_t mode, planes, result, hiPlane; };
  const Case cases[] = {{host::kModeRGB, 3, 0, 2},           {host::kModeRGB, 4, 0, 3},
                        {host::kModeRGB, 7, 0, 3},           {host::kModeCMYK, 5, 0, 4},
                        {host::kModeCMYK64, 9, 0, 4},        {host::kModeGrayScale, 1, 0, 0},
                        {host::kModeGray16, 2, 0, 1},        {host::kModeIndexedColor, 1, 0, 0},
                        {host::kModeRGB, 2, -30900, -1},     {host::kModeLab48, 2, -30900, -1},
                        {-1, 3, -30900, -1},                 {16, 3, -30900, -1},
                        {host::kModeBitmap, 1, -30900, -1},  {host::kModeBitmap, 2, -30900, -1}};
  for (const Case& c : cases) {
    r.imageMode = c.mode;
    r.planes = c.planes;
    r.inLoPlane = r.outLoPlane = r.inHiPlane = r.outHiPlane = -1;
    EXPECT_EQ(Call(host::kSelectorStart, &r), c.result) << c.mode << "/" << c.planes;
    EXPECT_EQ(r.inHiPlane, c.hiPlane) << c.mode << "/" << c.planes;
    EXPECT_EQ(r.outHiPlane, c.hiPlane) << c.mode << "/" << c.planes;
    EXPECT_EQ(r.inLoPlane, c.result == 0 ? 0 : -1) << c.mode << "/" << c.planes;
  }

  // With a big-document record every selector but about switches it to 32-bit coordinates,
  // and start writes only its rectangles.
  r.imageMode = host::kModeRGB;
  r.planes = 3;
  r.inRect = {-7, -7, -7, -7};
  image.big.imageSize32 = {70000, 40000};
  image.big.maskRect32 = {1, 2, 3, 4};
  r.bigDocumentData = &image.big;
  EXPECT_EQ(Call(host::kSelectorParameters, &r), 0);
  EXPECT_EQ(image.big.PluginUsing32BitCoordinates, 1);
  EXPECT_EQ(Call(host::kSelectorStart, &r), 0);
  EXPECT_EQ(image.big.inRect32.bottom, 70000);
  EXPECT_EQ(image.big.inRect32.right, 40000);
  EXPECT_EQ(image.big.outRect32.bottom, 70000);
  EXPECT_EQ(image.big.outRect32.right, 40000);
  EXPECT_EQ(image.big.maskRect32.right, 0);
  EXPECT_EQ(r.inRect.top, -7);
  EXPECT_EQ(Call(host::kSelectorFinish, &r), 0);
  EXPECT_EQ(Call(42, &r), 0);
}

TEST(PluginEntry, ContinueRefusesBrokenHostInputBeforeWritingAnything) {
  // Each case spoils one thing of a sound 8-bit RGB record; unsupported modes come with rows
  // long enough for them, so only the mode is wrong.
  struct Case {
    const char* name;
    int16_t mode;
    std::function<void(HostImage&)> spoil;
    int16_t result;
  };
  const auto sound = [](HostImage&) {};
  const auto use32Bit = [](HostImage& image, host::Rect32 area, host::Point32 size) {
    image.big.PluginUsing32BitCoordinates = 1;
    image.big.imageSize32 = size;
    image.big.filterRect32 = area;
    image.big.inRect32 = image.big.outRect32 = {0, 0, size.v, size.h};
    image.Record()->bigDocumentData = &image.big;
  };
  const Case cases[] = {
      {"no input", host::kModeRGB, [](HostImage& i) { i.Record()->inData = nullptr; }, -108},
      {"no output", host::kModeRGB, [](HostImage& i) { i.Record()->outData = nullptr; }, -108},
      {"area left of the image", host::kModeRGB, [](HostImage& i) { i.Record()->filterRect.left = -1; }, -108},
      {"area below the image", host::kModeRGB, [](HostImage& i) { i.Record()->filterRect.bottom = 61; }, -108},
      {"area right of the image", host::kModeRGB, [](HostImage& i) { i.Record()->imageSize.h = 49; }, -108},
      {"input rows too short", host::kModeRGB, [](HostImage& i) { i.Record()->inRowBytes = 50 * 3 - 1; }, -108},
      {"output rows too short", host::kModeRGB, [](HostImage& i) { i.Record()->outRowBytes = 100; }, -108},
      {"32-bit area outside the image", host::kModeRGB,
       [&](HostImage& i) { use32Bit(i, {2, 3, 60, 51}, {60, 50}); }, -108},
      // 3 x 2^31 row bytes needed: an offset or size in 32 bits would wrap and pass.
      {"32-bit area far right", host::kModeRGB,
       [&](HostImage& i) { use32Bit(i, {0, 2147483600, 40, 2147483647}, {40, 2147483647}); }, -108},
      {"fewer planes than colours", host::kModeRGB, [](HostImage& i) { i.Record()->planes = 2; }, -30900},
      {"negative mode", -1, sound, -30900},
      {"mode 16", 16, sound, -30900},
      {"bitmap", host::kModeBitmap, sound, -30900},
      {"indexed", host::kModeIndexedColor, sound, -30900},
      {"multichannel", host::kModeMultichannel, sound, -30900},
      {"deep multichannel", host::kModeDeepMultichannel, sound, -30900},
      {"null colour-space suite", host::kModeLab, [](HostImage& i) { i.host.handOutNullSuite = true; }, -30900},
      {"suite without 16 to 8 bits", host::kModeRGB48,
       [](HostImage& i) { i.host.colorSpace.Convert16to8 = nullptr; }, -30900},
      {"suite without 8 to 16 bits", host::kModeRGB48,
       [](HostImage& i) { i.host.colorSpace.Convert8to16 = nullptr; }, -30900},
  };
  guitest::ModalAnswerer answerer;
  for (const Case& c : cases) {
    const int32_t bytesPerPixel = int32_t(std::max(3u, ImageModeBytesPerPixel(c.mode, false)));
    HostImage image(c.mode, 3, bytesPerPixel, 50, 60, {2, 3, 60, 50}, 6);
    c.spoil(image);
    host::FilterRecord& r = *image.Record();
    r.maskRect = {1, 2, 3, 4};
    image.big.maskRect32 = {1, 2, 3, 4};
    const std::vector<uint8_t> input = image.input, output = image.output;
    EXPECT_EQ(Call(host::kSelectorContinue, &r), c.result) << c.name;
    EXPECT_EQ(image.output, output) << c.name;
    EXPECT_EQ(image.input, input) << c.name;
    // Whatever the outcome, no further data is asked of the host: the requested rectangles
    // (the 32-bit ones when those are in use) are cleared.
    const bool big = r.bigDocumentData != nullptr;
    EXPECT_EQ(big ? image.big.inRect32.right : r.inRect.right, 0) << c.name;
    EXPECT_EQ(big ? image.big.outRect32.bottom : r.outRect.bottom, 0) << c.name;
    EXPECT_EQ(big ? image.big.maskRect32.left : r.maskRect.left, 0) << c.name;
    EXPECT_EQ(image.host.acquired, image.host.released) << c.name;
  }
  EXPECT_EQ(Call(host::kSelectorContinue, nullptr), -108);
  HandlePluginCall(host::kSelectorContinue, nullptr, nullptr, nullptr);  // no result pointer: nothing
  EXPECT_TRUE(answerer.MessageBoxes().empty());
  EXPECT_TRUE(answerer.DriveDialogTitles().empty());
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
  EXPECT_EQ(answerer.MessageBoxes()[0].text,
            "Quiltora can only generate image areas with a size of at least 32x32 pixels.\n \nIf you're generating "
            "into a selection area and the image is larger than 32x32, please increase the size of the selection "
            "area and Quiltora again.\nOtherwise if the entire image is smaller than 32x32, please generate at 32x32 "
            "or larger and then scale-down the result image.");
  EXPECT_TRUE(answerer.MessageBoxes()[0].style & wxICON_ERROR);
  EXPECT_EQ(answerer.MessageBoxes()[1].caption, "Texture Size Too Big");
  EXPECT_EQ(answerer.MessageBoxes()[1].text, "Quiltora can only generate texture areas up to 16384x16384 pixels.");
  EXPECT_TRUE(answerer.DriveDialogTitles().empty());
}

TEST(PluginEntry, CancelInPlaceLeavesTheInputAndTheTextureIsTheHostsOutputRows) {
  // Whole rows of an 8-bit RGB image without padding: the texture is attached to the output.
  HostImage image(host::kModeRGB, 3, 3, 64, 80, {10, 0, 60, 64}, 0);
  const std::vector<uint8_t> outside = image.OutsideArea();
  guitest::ModalAnswerer answerer;
  bool attached = false;
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    // The main panel puts the texture's size into the title.
    EXPECT_EQ(dialog->GetTitle(), "Quiltora (64x50)");
    EXPECT_EQ(dialog->GetName(), "Quiltora Top Level Window");
    auto* main = dynamic_cast<TMainDialog*>(dialog);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetMainPanel()->GetHostMode(), 0);
    const TBitmap3U8* texture = main->GetMainPanel()->GetTexturePair()->image;
    attached = texture->PixelPtr(0, 0) == image.OutPixel(0, 10);
    EXPECT_EQ(texture->GetWidth(), 64u);
    EXPECT_EQ(texture->GetHeight(), 50u);
    guitest::WaitUntil([&] { return dialog->IsShownOnScreen(); });
    guitest::Pump(200);
    guitest::SaveScreenshot(dialog, "plugin_main_dialog");
    EXPECT_TRUE(guitest::SendButtonClick(dialog, kIdCancel));
  });
  EXPECT_EQ(Call(host::kSelectorContinue, image.Record()), -128);
  EXPECT_TRUE(attached);
  EXPECT_EQ(image.AreaBytes(true), image.AreaBytes(false));
  EXPECT_EQ(image.OutsideArea(), outside);
  EXPECT_EQ(answerer.DriveDialogTitles().size(), 1u);
  EXPECT_EQ(image.host.acquired, 0);
}

// The texture's mask is a copy of the host's transparency, which the pair rewrites to 0/255:
// every ending but Done returns the partial transparency exactly.
TEST(PluginEntry, CancelEscapeAndTheCloseBoxReturnTheHostsTransparencyExactly) {
  const std::vector<std::pair<const char*, std::function<void(wxDialog*)>>> endings = {
      {"cancel button", [](wxDialog* dialog) { EXPECT_TRUE(guitest::SendButtonClick(dialog, kIdCancel)); }},
      {"escape", [](wxDialog* dialog) { PressEscape(dialog); }},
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
    EXPECT_EQ(image.host.acquired, 3) << name;  // the check of the suite, in, out
    EXPECT_EQ(answerer.DriveDialogTitles().size(), 1u) << name;
  }
}

TEST(PluginEntry, DoneWithoutAGenerationKeepsTheHostsTransparency) {
  TransparentImage image;
  const std::vector<uint8_t> outside = image.OutsideArea();
  guitest::ModalAnswerer answerer;
  answerer.QueueDialogDriver([](wxDialog* dialog) { EXPECT_TRUE(guitest::SendButtonClick(dialog, kIdDone)); });
  EXPECT_EQ(Call(host::kSelectorContinue, image.Record()), 0);
  EXPECT_EQ(image.OutsideArea(), outside);
  const host::Rect16& a = image.Area();
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) {
      const uint8_t* in = image.InPixel(x, y);
      const uint8_t* out = image.OutPixel(x, y);
      EXPECT_EQ(out[3], in[3]) << x << "," << y;
      // Fully transparent pixels come back in the fill colour, black.
      const uint8_t black[3] = {0, 0, 0};
      EXPECT_EQ(std::memcmp(out, in[3] == 0 ? black : in, 3), 0) << x << "," << y;
    }
}

// A generation into a canvas selection: the pixels it filled become opaque, the others keep
// the host's transparency and colour.
TEST(PluginEntry, DoneAfterAGenerationMakesOnlyTheFilledPixelsOpaque) {
  TransparentImage image(330, 260, {5, 3, 255, 323});
  const std::vector<uint8_t> outside = image.OutsideArea();
  guitest::ModalAnswerer answerer;
  bool generated = false;
  TIntRect target{};
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    TPlugPanel* tab = dynamic_cast<TMainDialog*>(dialog)->GetMainPanel()->GetTextureTab();
    wxArrayString seeds;
    seeds.Add(wxString(QUILTORA_TESTDATA_DIR) + "/gravel_512.png");
    EXPECT_TRUE(tab->AddSeedFiles(seeds));
    guitest::WaitUntil([&] { return dialog->IsShownOnScreen(); });
    guitest::Pump(200);
    guitest::SaveScreenshot(dialog, "plugin_before_generation");
    // The selection's right and bottom edges are inside it; the target stops one short.
    tab->GetCanvas()->selection = TIntRect{40, 30, 241, 181};
    target = TIntRect{40, 30, 240, 180};
    EXPECT_TRUE(guitest::SendButtonClick(dialog, kIdGenerate));
    // The button says "Abort" until the tab has taken the finished generation in.
    wxWindow* generate = wxWindow::FindWindowById(kIdGenerate, dialog);
    ASSERT_EQ(generate->GetLabel(), "Abort");
    generated = guitest::WaitUntil([&] { return generate->GetLabel() == "Generate"; }, 60000);
    guitest::Pump(200);
    guitest::SaveScreenshot(dialog, "plugin_after_generation");
    EXPECT_TRUE(guitest::SendButtonClick(dialog, kIdDone));
  });
  EXPECT_EQ(Call(host::kSelectorContinue, image.Record()), 0);
  ASSERT_TRUE(generated);
  EXPECT_EQ(image.OutsideArea(), outside);
  const host::Rect16& a = image.Area();
  int changedColours = 0;
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) {
      const uint8_t* in = image.InPixel(x, y);
      const uint8_t* out = image.OutPixel(x, y);
      const int tx = x - a.left, ty = y - a.top;
      if (tx >= target.left && tx < target.right && ty >= target.top && ty < target.bottom) {
        EXPECT_EQ(out[3], 255) << x << "," << y;
        changedColours += std::memcmp(in, out, 3) != 0;
      } else {
        EXPECT_EQ(out[3], in[3]) << x << "," << y;
        const uint8_t black[3] = {0, 0, 0};
        EXPECT_EQ(std::memcmp(out, in[3] == 0 ? black : in, 3), 0) << x << "," << y;
      }
    }
  EXPECT_GT(changedColours, 200 * 150 / 2);
}

// An exception in the dialogs' event handling, which the toolkit keeps and rethrows after the
// modal loop, ends the call with -108 and frees everything (LeakSanitizer), in the about call as
// in the continue call.
TEST(PluginEntry, AnExceptionInADialogEndsTheCallWithMemoryFull) {
  // A handler that throws, run as the toolkit runs the handlers of native events.
  const auto throwing = [](wxDialog* dialog) {
    constexpr int kThrowingId = wxID_HIGHEST + 1;
    dialog->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { throw std::runtime_error("handler failed"); }, kThrowingId);
    wxCommandEvent click(wxEVT_BUTTON, kThrowingId);
    dialog->GetEventHandler()->SafelyProcessEvent(click);
  };
  {
    guitest::ModalAnswerer answerer;
    answerer.QueueDialogDriver(throwing);
    host::AboutRecord about{};
    EXPECT_EQ(Call(host::kSelectorAbout, &about), -108);
    EXPECT_EQ(answerer.DriveDialogTitles().size(), 1u);
  }
  {
    TransparentImage image;
    guitest::ModalAnswerer answerer;
    answerer.QueueDialogDriver(throwing);
    EXPECT_EQ(Call(host::kSelectorContinue, image.Record()), -108);
    EXPECT_EQ(image.host.acquired, image.host.released);
  }
}

// A plain X window of another client, standing in for the host's window.
struct ForeignXWindow {
  Display* display = XOpenDisplay(nullptr);
  Window window = 0;
  ForeignXWindow() {
    if (display == nullptr) return;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 20, 30, 300, 200, 0, 0, 0);
    XSync(display, False);
  }
  ~ForeignXWindow() {
    if (display != nullptr) XCloseDisplay(display);
  }
  ForeignXWindow(const ForeignXWindow&) = delete;
  ForeignXWindow& operator=(const ForeignXWindow&) = delete;
  // What the host's window looks like from outside: geometry, map state and property count.
  std::vector<long> State() const {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return {};
    int propertyCount = 0;
    if (Atom* atoms = XListProperties(display, window, &propertyCount)) XFree(atoms);
    return {attributes.x, attributes.y, attributes.width, attributes.height, attributes.map_state, propertyCount};
  }
};

// The window a top-level window is transient for (0 when none), read from the server.
Window TransientFor(wxWindow* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle());
  if (gdkWindow == nullptr) return 0;
  Window owner = 0;
  if (XGetTransientForHint(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow), &owner) == 0) return 0;
  return owner;
}

// With the host's window in the platform data, the main dialog and the about box are
// transient for it; the host's window itself is left as it was. Without one, or with an id
// that names no window, they stand alone.
TEST(PluginEntry, DialogsAreTransientForTheHostsWindow) {
  ForeignXWindow hostWindow;
  ASSERT_NE(hostWindow.window, 0u);
  const std::vector<long> hostState = hostWindow.State();
  struct Case { const char* name; uintptr_t hwnd; Window expected; };
  const Case cases[] = {{"host window", hostWindow.window, hostWindow.window},
                        {"none", 0, 0},
                        {"no such window", 0x7ffffff0, 0}};
  for (const Case& c : cases) {
    host::PlatformData platform{c.hwnd};
    Window mainOwner = 1, aboutOwner = 1;
    {
      HostImage image(host::kModeRGB, 3, 3, 64, 64, {0, 0, 64, 64}, 0);
      image.Record()->platformData = &platform;
      guitest::ModalAnswerer answerer;
      answerer.QueueDialogDriver([&](wxDialog* dialog) {
        guitest::WaitUntil([&] { return dialog->IsShownOnScreen(); });
        mainOwner = TransientFor(dialog);
        EXPECT_TRUE(guitest::SendButtonClick(dialog, kIdCancel));
      });
      EXPECT_EQ(Call(host::kSelectorContinue, image.Record()), -128) << c.name;
    }
    {
      host::AboutRecord about{&platform};
      guitest::ModalAnswerer answerer;
      answerer.QueueDialogDriver([&](wxDialog* dialog) {
        guitest::WaitUntil([&] { return dialog->IsShownOnScreen(); });
        aboutOwner = TransientFor(dialog);
        dialog->EndModal(wxID_OK);
      });
      EXPECT_EQ(Call(host::kSelectorAbout, &about), 0) << c.name;
      EXPECT_EQ(answerer.DriveDialogTitles().size(), 1u) << c.name;
    }
    EXPECT_EQ(mainOwner, c.expected) << c.name;
    EXPECT_EQ(aboutOwner, c.expected) << c.name;
    EXPECT_EQ(hostWindow.State(), hostState) << c.name;
  }
}

}  // namespace
