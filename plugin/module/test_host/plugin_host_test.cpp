// The built Quiltora2 library as an image editor sees it: what it exports, its property list,
// the selectors in the host's order, the continue calls it refuses before writing anything,
// a reload, and the about call.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/module/test_host/host_document.h"
#include "plugin/module/test_host/host_test_helpers.h"

namespace {

using host_test::FreshDriver;
using host_test::Plugin;
using host_test::RunInHostOrder;

std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
  pclose(pipe);
  return output;
}

std::string TemporaryFile() {
  char pattern[] = "/tmp/quiltora-host-XXXXXX";
  const int file = mkstemp(pattern);
  if (file >= 0) close(file);
  return pattern;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Names of the library's defined dynamic symbols, apart from the sanitizer runtime's own.
std::vector<std::string> ExportedSymbols(const char* library) {
  std::vector<std::string> names;
  const std::string listing = RunCommand(std::string("nm -D --defined-only '") + library + "'");
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(start, end - start);
    start = end + 1;
    std::string name = line.substr(line.find_last_of(' ') + 1);
    name = name.substr(0, name.find('@'));
    if (name.empty()) continue;
    bool sanitizer = false;
    for (const char* prefix : {"__asan", "__ubsan", "__lsan", "__sanitizer"})
      sanitizer = sanitizer || name.rfind(prefix, 0) == 0;
    if (!sanitizer) names.push_back(name);
  }
  return names;
}

TEST(PluginLibrary, ExportsOnlyTheEntryAndThePropertyList) {
  EXPECT_EQ(ExportedSymbols(PluginLibraryPath()), (std::vector<std::string>{"PluginMain", "QuiltoraPropertyList"}));
  PluginLibrary& plugin = Plugin();
  ASSERT_NE(plugin.handle, nullptr);
  EXPECT_NE(plugin.entry, nullptr);
  EXPECT_NE(plugin.propertyList, nullptr);
  EXPECT_EQ(dlsym(plugin.handle, "HandlePluginCall"), nullptr);
  EXPECT_EQ(dlsym(plugin.handle, "CreatePlugDllApp"), nullptr);
}

TEST(PluginLibrary, PropertyListIsTheHostsBytesAlsoInItsOwnSection) {
  const uint8_t* list = Plugin().propertyList;
  ASSERT_NE(list, nullptr);
  const std::vector<uint8_t> bytes(list, list + 362);
  const std::string copy = TemporaryFile();
  std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  EXPECT_EQ(RunCommand("sha256sum '" + copy + "'").substr(0, 64),
            "fd43e1bd1a70b5947662861dec725539f636a68332744a19623ca2926ab7226e");
  // Four-character codes read reversed: the first property's vendor and key.
  EXPECT_EQ(std::string(bytes.begin() + 10, bytes.begin() + 18), "MIB8dnik");

  // The same bytes from the file, without running the library's code.
  const std::string section = TemporaryFile();
  RunCommand("objcopy -O binary --only-section=.quiltora_pipl '" + std::string(PluginLibraryPath()) + "' '" +
             section + "'");
  EXPECT_EQ(ReadFile(section), bytes);
  std::remove(copy.c_str());
  std::remove(section.c_str());
}

// Parameters, prepare, start and finish over records of several modes, with and without the
// big-document record: the plug-in fills the fields the host asks for and nothing else.
TEST(PluginSelectors, FillTheRequestedFieldsInTheHostsOrder) {
  struct Case {
    const char* name;
    int16_t mode;
    bool alpha;
    bool bigDocument;
    int16_t planes;  // 0: the colour channels plus the transparency
    int16_t startResult;
    int16_t lastPlane;
  };
  const Case cases[] = {
      {"RGB", host::kModeRGB, false, false, 0, 0, 2},
      {"RGB with transparency, big document", host::kModeRGB, true, true, 0, 0, 3},
      {"Grey16 with transparency", host::kModeGray16, true, false, 0, 0, 1},
      {"CMYK64, big document", host::kModeCMYK64, false, true, 0, 0, 3},
      {"CMYK with three extra planes", host::kModeCMYK, false, false, 7, 0, 4},
      {"CMYK with too few planes", host::kModeCMYK, false, true, 3, -30900, -9},
  };
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("gravel_512.png");
  ASSERT_GT(photo.width, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostDocument document(photo, {c.mode, c.alpha, 50, 40, {2, 3, 38, 47}, 3, c.bigDocument});
    host::FilterRecord& record = *document.Record();
    if (c.planes != 0) record.planes = c.planes;
    if (!c.bigDocument) record.inRect = record.outRect = record.maskRect = kRect16Marker;
    record.inLoPlane = record.inHiPlane = record.outLoPlane = record.outHiPlane = -9;
    document.big.maskRect32 = {1, 2, 3, 4};

    EXPECT_EQ(Plugin().Call(host::kSelectorParameters, &record), 0);
    EXPECT_EQ(document.big.PluginUsing32BitCoordinates, c.bigDocument ? 1 : 0);
    EXPECT_EQ(Plugin().Call(host::kSelectorPrepare, &record), 0);
    EXPECT_EQ(record.bufferSpace, 4194304);
    EXPECT_EQ(Plugin().Call(host::kSelectorStart, &record), c.startResult);
    if (c.startResult == 0) {
      const host::Rect32 whole = {0, 0, 40, 50};
      const host::Rect32 none = {};
      if (c.bigDocument) {
        EXPECT_EQ(std::memcmp(&document.big.inRect32, &whole, sizeof whole), 0);
        EXPECT_EQ(std::memcmp(&document.big.outRect32, &whole, sizeof whole), 0);
        EXPECT_EQ(std::memcmp(&document.big.maskRect32, &none, sizeof none), 0);
      } else {
        const host::Rect16 whole16 = {0, 0, 40, 50};
        const host::Rect16 none16 = {};
        EXPECT_EQ(std::memcmp(&record.inRect, &whole16, sizeof whole16), 0);
        EXPECT_EQ(std::memcmp(&record.outRect, &whole16, sizeof whole16), 0);
        EXPECT_EQ(std::memcmp(&record.maskRect, &none16, sizeof none16), 0);
      }
      EXPECT_EQ(record.inLoPlane, 0);
      EXPECT_EQ(record.outLoPlane, 0);
    }
    EXPECT_EQ(record.inHiPlane, c.lastPlane);
    EXPECT_EQ(record.outHiPlane, c.lastPlane);
    if (c.bigDocument) {
      EXPECT_TRUE(document.Rect16MarkersUntouched());
    }
    EXPECT_EQ(Plugin().Call(host::kSelectorFinish, &record), 0);
    EXPECT_EQ(Plugin().Call(77, &record), 0);
    EXPECT_TRUE(document.InputUntouched());
    EXPECT_TRUE(document.OutputUntouched());
    EXPECT_EQ(document.host.acquired, 0);
  }
  EXPECT_EQ(driver.MessageBoxCount(), 0);
  EXPECT_EQ(driver.DialogCount(), 0);
  EXPECT_STREQ(driver.Failures(), "");
}

// Continue calls the plug-in ends before its dialog: nothing is written to the host's buffers.
TEST(PluginContinue, RefusalsWriteNothing) {
  const std::string tooSmall =
      "Quiltora can only generate image areas with a size of at least 32x32 pixels.\n \nIf you're generating into a "
      "selection area and the image is larger than 32x32, please increase the size of the selection area and "
      "Quiltora again.\nOtherwise if the entire image is smaller than 32x32, please generate at 32x32 or larger and "
      "then scale-down the result image.";
  struct Case {
    const char* name;
    DocumentLayout layout;
    std::function<void(HostDocument&)> change;
    int16_t result;
    const char* caption;  // of the message shown, or null
    const char* text;
  };
  const auto none = [](HostDocument&) {};
  const Case cases[] = {
      {"31x500 area", {host::kModeRGB, false, 60, 520, {10, 20, 510, 51}, 2, false}, none, -128,
       "Image area too small", tooSmall.c_str()},
      {"500x31 area, big document", {host::kModeLab48, true, 520, 40, {3, 10, 34, 510}, 0, true}, none, -128,
       "Image area too small", tooSmall.c_str()},
      {"16385 columns", {host::kModeRGB, false, 16400, 34, {0, 5, 33, 16390}, 0, true}, none, -128,
       "Texture Size Too Big", "Quiltora can only generate texture areas up to 16384x16384 pixels."},
      {"bitmap", {host::kModeBitmap, false, 40, 40, {0, 0, 40, 40}, 0, false}, none, -30900, nullptr, nullptr},
      {"indexed colour", {host::kModeIndexedColor, false, 40, 40, {0, 0, 40, 40}, 0, false}, none, -30900,
       nullptr, nullptr},
      {"multichannel", {host::kModeMultichannel, false, 40, 40, {0, 0, 40, 40}, 0, false}, none, -30900, nullptr,
       nullptr},
      {"deep multichannel", {host::kModeDeepMultichannel, true, 40, 40, {0, 0, 40, 40}, 0, true}, none, -30900,
       nullptr, nullptr},
      {"mode -1", {-1, false, 40, 40, {0, 0, 40, 40}, 0, false}, none, -30900, nullptr, nullptr},
      {"no colour-space suite", {host::kModeRGB, true, 40, 40, {0, 0, 40, 40}, 0, false},
       [](HostDocument& d) { d.host.refuseSuite = true; }, -30900, nullptr, nullptr},
      // A host that reports success but hands out no suite, or a suite without a function the
      // run needs (the way back included, which would run only after the dialog).
      {"null colour-space suite", {host::kModeCMYK, false, 40, 40, {0, 0, 40, 40}, 0, false},
       [](HostDocument& d) { d.host.handOutNullSuite = true; }, -30900, nullptr, nullptr},
      {"suite without colour conversion", {host::kModeLab, true, 40, 40, {0, 0, 40, 40}, 0, true},
       [](HostDocument& d) { d.host.colorSpace.Convert8 = nullptr; }, -30900, nullptr, nullptr},
      {"suite without 8 to 16 bits", {host::kModeGray16, false, 40, 40, {0, 0, 40, 40}, 0, false},
       [](HostDocument& d) { d.host.colorSpace.Convert8to16 = nullptr; }, -30900, nullptr, nullptr},
      {"no input buffer", {host::kModeRGB, false, 40, 40, {0, 0, 40, 40}, 0, false},
       [](HostDocument& d) { d.Record()->inData = nullptr; }, -108, nullptr, nullptr},
      {"no output buffer", {host::kModeGray16, false, 40, 40, {0, 0, 40, 40}, 0, true},
       [](HostDocument& d) { d.Record()->outData = nullptr; }, -108, nullptr, nullptr},
      {"area beyond the image", {host::kModeRGB, false, 40, 40, {0, 0, 40, 41}, 0, false}, none, -108, nullptr,
       nullptr},
      {"area beyond the image, big document", {host::kModeCMYK, false, 40, 40, {-1, 0, 39, 40}, 0, true}, none,
       -108, nullptr, nullptr},
      {"rows too short", {host::kModeRGB, false, 40, 40, {0, 0, 40, 40}, 0, false},
       [](HostDocument& d) { d.Record()->outRowBytes = 119; }, -108, nullptr, nullptr},
      // 16-bit samples only on whole samples: rows of 127 bytes, an odd output stride, an input
      // buffer at an odd address.
      {"odd 16-bit stride", {host::kModeGray16, false, 63, 40, {0, 0, 40, 63}, 1, false}, none, -108, nullptr,
       nullptr},
      {"odd 16-bit output stride", {host::kModeRGB48, true, 40, 40, {0, 0, 40, 40}, 2, false},
       [](HostDocument& d) { d.Record()->outRowBytes -= 1; }, -108, nullptr, nullptr},
      {"16-bit input at an odd address", {host::kModeCMYK64, false, 40, 40, {0, 0, 40, 40}, 2, true},
       [](HostDocument& d) { d.Record()->inData = static_cast<uint8_t*>(d.Record()->inData) + 1; }, -108,
       nullptr, nullptr},
      // A suite that reports a failed conversion on the way in, at the first row or later.
      {"16 to 8 bits fail", {host::kModeRGB48, false, 64, 48, {0, 0, 48, 64}, 0, false},
       [](HostDocument& d) { d.host.convert16to8FailsFrom = 0; }, -30900, nullptr, nullptr},
      {"16 to 8 bits fail at the tenth row", {host::kModeGray16, true, 64, 48, {0, 0, 48, 64}, 2, true},
       [](HostDocument& d) { d.host.convert16to8FailsFrom = 9; }, -30900, nullptr, nullptr},
      {"colour conversion fails at the last row", {host::kModeLab, true, 40, 40, {0, 0, 40, 40}, 0, false},
       [](HostDocument& d) { d.host.convert8FailsFrom = 39; }, -30900, nullptr, nullptr},
  };
  const Photo photo = LoadTestPhoto("gravel_512.png");
  ASSERT_GT(photo.width, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DriverLibrary& driver = FreshDriver();
    HostDocument document(photo, c.layout);
    c.change(document);
    const host_test::HostOrderResults results = RunInHostOrder(Plugin(), document.Record());
    EXPECT_EQ(results.parameters, 0);
    EXPECT_EQ(results.prepare, 0);
    EXPECT_EQ(results.proceed, c.result);
    EXPECT_EQ(results.finish, 0);
    const std::vector<host_test::SeenBox> boxes = host_test::MessageBoxes(driver);
    if (c.caption != nullptr) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, c.caption);
      EXPECT_EQ(boxes[0].text, c.text);
      EXPECT_NE(boxes[0].style & 0x200, 0) << "error icon";  // wxICON_ERROR
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(driver.DialogCount(), 0);
    EXPECT_TRUE(document.InputUntouched());
    EXPECT_TRUE(document.OutputUntouched());
    if (c.layout.bigDocument) {
      EXPECT_TRUE(document.Rect16MarkersUntouched());
    }
    EXPECT_EQ(document.host.acquired, document.host.released);
    EXPECT_STREQ(driver.Failures(), "");
  }
  int16_t result = 1;
  intptr_t data = 0;
  Plugin().entry(host::kSelectorContinue, nullptr, &data, &result);
  EXPECT_EQ(result, -108);
}

// A host whose delivery after start is not what start asked for: a rectangle that does not
// hold the whole filter area, or other planes. The call is refused before it reads or writes
// anything.
TEST(PluginContinue, DeliveriesOtherThanTheRequestAreRefused) {
  struct Case {
    const char* name;
    bool bigDocument;
    std::function<void(HostDocument&)> deliver;
  };
  const Case cases[] = {
      {"input rectangle below the area's first row", false, [](HostDocument& d) { d.Record()->inRect.top = 6; }},
      {"output rectangle short of the area's last column", true, [](HostDocument& d) { d.big.outRect32.right = 66; }},
      {"input rectangle of the area's size one row down", true,
       [](HostDocument& d) { d.big.inRect32 = {6, 3, 56, 67}; }},
      {"no rectangles", false, [](HostDocument& d) { d.Record()->inRect = d.Record()->outRect = {}; }},
      {"input planes 3 to 0", false,
       [](HostDocument& d) {
         d.Record()->inLoPlane = 3;
         d.Record()->inHiPlane = 0;
       }},
      {"input planes 0 to 1 of RGB", true, [](HostDocument& d) { d.Record()->inHiPlane = 1; }},
      {"input planes -5 to 40", false,
       [](HostDocument& d) {
         d.Record()->inLoPlane = -5;
         d.Record()->inHiPlane = 40;
       }},
      {"output planes 1 to 2", true, [](HostDocument& d) { d.Record()->outLoPlane = 1; }},
  };
  const Photo photo = LoadTestPhoto("gravel_512.png");
  ASSERT_GT(photo.width, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DriverLibrary& driver = FreshDriver();
    HostDocument document(photo, {host::kModeRGB, false, 70, 60, {5, 3, 55, 67}, 4, c.bigDocument});
    const host_test::HostOrderResults results =
        RunInHostOrder(Plugin(), document.Record(), [&] { c.deliver(document); });
    EXPECT_EQ(results.start, 0);
    EXPECT_EQ(results.proceed, -108);
    EXPECT_TRUE(document.InputUntouched());
    EXPECT_TRUE(document.OutputUntouched());
    EXPECT_EQ(driver.DialogCount(), 0);
    EXPECT_EQ(driver.MessageBoxCount(), 0);
    EXPECT_STREQ(driver.Failures(), "");
  }
}

// Two continue calls, dlclose, dlopen and a third call: the toolkit started by the first call
// serves all three, and the process ends cleanly.
TEST(PluginLibrary, ServesCallsAcrossAnUnloadAndReload) {
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  for (int load = 0; load < 2; ++load) {
    PluginLibrary plugin;
    ASSERT_TRUE(plugin.Load()) << plugin.error;
    for (int call = 0; call < 2 - load; ++call) {
      SCOPED_TRACE(testing::Message() << "load " << load << ", call " << call);
      HostDocument document(photo, {host::kModeRGB, false, 64, 48, {4, 6, 44, 58}, 5, call == 1});
      driver.SetScript("cancel");
      const host_test::HostOrderResults results = RunInHostOrder(plugin, document.Record());
      EXPECT_EQ(results.start, 0);
      EXPECT_EQ(results.proceed, -128);
      EXPECT_EQ(document.OutputArea(), document.InputArea());
      EXPECT_TRUE(document.OutsideAreaUntouched());
      EXPECT_TRUE(document.InputUntouched());
    }
    plugin.Unload();
  }
  ASSERT_EQ(driver.DialogCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(driver.DialogTitle(i), "Quiltora (52x40)");
    EXPECT_STREQ(driver.DialogName(i), "Quiltora Top Level Window");
    int x, y, width, height;
    driver.DialogGeometry(i, &x, &y, &width, &height);
    // The default geometry on the 1280 x 1024 test screen, then the same geometry saved.
    EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{96, 77, 1088, 870})) << i;
  }
  EXPECT_EQ(driver.MessageBoxCount(), 0);
  EXPECT_STREQ(driver.Failures(), "");
}

TEST(PluginAbout, ShowsTheAboutBox) {
  const DriverLibrary& driver = FreshDriver();
  driver.SetScreenshotPrefix("plugin_host_about");
  host::PlatformData noWindow{0};
  host::AboutRecord record{&noWindow};
  EXPECT_EQ(Plugin().Call(host::kSelectorAbout, &record), 0);
  host::AboutRecord noPlatformData{nullptr};
  EXPECT_EQ(Plugin().Call(host::kSelectorAbout, &noPlatformData), 0);
  driver.SetScreenshotPrefix("");
  EXPECT_EQ(host_test::DialogTitles(driver), (std::vector<std::string>{"About Quiltora", "About Quiltora"}));
  EXPECT_EQ(driver.MessageBoxCount(), 0);
  EXPECT_STREQ(driver.Failures(), "");
}

// Run by a ctest entry of its own without a display (skipped on one): the toolkit cannot
// start, so the calls that show windows give -108 and write nothing.
TEST(PluginWithoutDisplay, WindowCallsGiveMemoryFull) {
  if (std::getenv("DISPLAY") != nullptr) GTEST_SKIP() << "needs a process without a display";
  const Photo photo = LoadTestPhoto("gravel_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument document(photo, {host::kModeRGB, false, 40, 40, {0, 0, 40, 40}, 0, false});
  const host_test::HostOrderResults results = RunInHostOrder(Plugin(), document.Record());
  EXPECT_EQ(results.start, 0);
  EXPECT_EQ(results.proceed, -108);
  EXPECT_EQ(results.finish, 0);
  EXPECT_TRUE(document.OutputUntouched());
  host::AboutRecord about{nullptr};
  EXPECT_EQ(Plugin().Call(host::kSelectorAbout, &about), -108);
}

// Four threads call continue at once: one call at a time gets in and cannot start the toolkit,
// the others are refused; every call gives -108 and writes nothing.
TEST(PluginWithoutDisplay, ContinueFromFourThreadsAtOnceGivesMemoryFull) {
  if (std::getenv("DISPLAY") != nullptr) GTEST_SKIP() << "needs a process without a display";
  const Photo photo = LoadTestPhoto("gravel_512.png");
  ASSERT_GT(photo.width, 0);
  PluginLibrary& plugin = Plugin();
  constexpr int kThreads = 4;
  std::vector<std::unique_ptr<HostDocument>> documents;
  for (int i = 0; i < kThreads; ++i)
    documents.push_back(std::make_unique<HostDocument>(
        photo, DocumentLayout{host::kModeRGB, i % 2 == 1, 40, 40, {0, 0, 40, 40}, 0, i >= 2}));
  std::vector<int16_t> results(kThreads, 0);
  std::atomic<int> notStarted{kThreads};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // Each thread calls once all have started (or after ten seconds).
      notStarted.fetch_sub(1);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (notStarted.load() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      results[size_t(i)] = plugin.Call(host::kSelectorContinue, documents[size_t(i)]->Record());
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(results[size_t(i)], -108);
    EXPECT_TRUE(documents[size_t(i)]->OutputUntouched());
    EXPECT_TRUE(documents[size_t(i)]->InputUntouched());
  }
}

}  // namespace
