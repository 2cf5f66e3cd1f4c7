// Continue calls that open the plug-in's dialog, driven by the dialog driver: every supported
// mode ended without Done, Done after a generation, the dialog ended while a generation runs, a
// suite failing on the way back, a record changed while the dialog is up, and calls that come
// while a call runs.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "imaging/test_image_files.h"
#include "plugin/module/test_host/host_document.h"
#include "plugin/module/test_host/host_test_helpers.h"
#include "plugin/module/test_host/task_limit.h"

namespace {

using host_test::ChangedShare;
using host_test::FreshDriver;
using host_test::Plugin;
using host_test::RunInHostOrder;
using host_test::StepObserver;

// A thread that still exists and has not exited (not a zombie).
bool ThreadAlive(int id) {
  std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const size_t name = text.rfind(')');
  if (name == std::string::npos || name + 2 >= text.size()) return false;
  const char state = text[name + 2];
  return state != 'Z' && state != 'X';
}

// Mean absolute colour difference across the wrap border (last column to first, or last row
// to first) against the mean between neighbouring pixels inside: about 1 for a texture that
// tiles; 1.9 to 3.4 for crops of the gravel photo the tests use as seed.
double WrapRatio(const std::vector<uint8_t>& pixels, int width, int height, int bytesPerPixel, bool columns) {
  const auto difference = [&](int x0, int y0, int x1, int y1) {
    const uint8_t* a = &pixels[(size_t(y0) * width + x0) * bytesPerPixel];
    const uint8_t* b = &pixels[(size_t(y1) * width + x1) * bytesPerPixel];
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
  };
  double inside = 0, wrap = 0;
  const int lines = columns ? height : width, length = columns ? width : height;
  for (int line = 0; line < lines; ++line) {
    for (int i = 0; i + 1 < length; ++i)
      inside += columns ? difference(i, line, i + 1, line) : difference(line, i, line, i + 1);
    wrap += columns ? difference(length - 1, line, 0, line) : difference(line, length - 1, line, 0);
  }
  inside /= double(lines) * (length - 1);
  wrap /= lines;
  return inside > 0 ? wrap / inside : 0;
}

struct EndingCase {
  const char* name;
  int16_t mode;
  int16_t space;
  bool alpha;
  bool bigDocument;
  const char* ending;
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name << ", " << c.ending; }

class PluginEndsWithoutDone : public testing::TestWithParam<EndingCase> {};

// Cancel, Escape and the close box return the input: in conversion mode converted to RGB and
// back, the transparency exactly; the suite is released as often as it was acquired.
TEST_P(PluginEndsWithoutDone, ReturnsTheInput) {
  const EndingCase& c = GetParam();
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument document(photo, {c.mode, c.alpha, 70, 60, {5, 3, 55, 67}, 6, c.bigDocument});
  driver.SetScript((std::string("screenshot plugin_host_") + c.name + "; " + c.ending).c_str());
  const host_test::HostOrderResults results = RunInHostOrder(Plugin(), document.Record());
  EXPECT_EQ(results.start, 0);
  EXPECT_EQ(results.proceed, -128);
  EXPECT_EQ(results.finish, 0);
  EXPECT_TRUE(document.OutputArea() == document.InputAreaThroughRgb()) << "the input did not come back";
  EXPECT_TRUE(document.OutsideAreaUntouched());
  EXPECT_TRUE(document.InputUntouched());
  if (c.bigDocument) {
    EXPECT_TRUE(document.Rect16MarkersUntouched());
  }

  const RecordingHost& host = document.host;
  EXPECT_EQ(host.acquired, 3) << "the check of the suite, one conversion in, one out";
  EXPECT_EQ(host.released, host.acquired);
  std::set<std::pair<int16_t, int16_t>> pairs(host.convert8Spaces.begin(), host.convert8Spaces.end());
  if (c.space == host::kSpaceRGB) {
    EXPECT_TRUE(pairs.empty());
  } else {
    EXPECT_EQ(pairs, (std::set<std::pair<int16_t, int16_t>>{{c.space, host::kSpaceRGB}, {host::kSpaceRGB, c.space}}));
  }
  EXPECT_EQ(host_test::DialogTitles(driver), std::vector<std::string>{"Quiltora (64x50)"});
  EXPECT_EQ(driver.MessageBoxCount(), 0);
  EXPECT_STREQ(driver.Failures(), "");
}

// Every supported mode once, with and without transparency, each ending several times.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, PluginEndsWithoutDone,
    testing::Values(EndingCase{"Grey", host::kModeGrayScale, host::kSpaceGray, false, false, "cancel"},
                    EndingCase{"GreyWithTransparency", host::kModeGrayScale, host::kSpaceGray, true, true, "escape"},
                    EndingCase{"RGBWithTransparency", host::kModeRGB, host::kSpaceRGB, true, false, "close"},
                    EndingCase{"CMYK", host::kModeCMYK, host::kSpaceCMYK, false, true, "cancel"},
                    EndingCase{"HSLWithTransparency", host::kModeHSL, host::kSpaceHSL, true, false, "escape"},
                    EndingCase{"HSB", host::kModeHSB, host::kSpaceHSB, false, false, "close"},
                    EndingCase{"DuotoneWithTransparency", host::kModeDuotone, host::kSpaceGray, true, true, "cancel"},
                    EndingCase{"LabWithTransparency", host::kModeLab, host::kSpaceLab, true, false, "escape"},
                    EndingCase{"Grey16WithTransparency", host::kModeGray16, host::kSpaceGray, true, false, "close"},
                    EndingCase{"RGB48", host::kModeRGB48, host::kSpaceRGB, false, true, "cancel"},
                    EndingCase{"Lab48WithTransparency", host::kModeLab48, host::kSpaceLab, true, true, "escape"},
                    EndingCase{"CMYK64WithTransparency", host::kModeCMYK64, host::kSpaceCMYK, true, false, "close"},
                    EndingCase{"Duotone16", host::kModeDuotone16, host::kSpaceGray, false, false, "cancel"}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// An 8-bit RGB area without transparency whose output rows are exactly width * 3 bytes: the
// generation writes straight into the host's output rows, and Done leaves them as they are.
TEST(PluginDone, WritesANewTilingTextureStraightIntoTheHostsRows) {
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument document(photo, {host::kModeRGB, false, 160, 120, {10, 0, 110, 160}, 0, false});
  std::vector<uint8_t> afterGeneration;
  StepObserver observer(driver, [&](const std::string& step, bool finished) {
    if (step == "generate" && finished) afterGeneration = document.OutputArea();
  });
  driver.SetScript(("seed " + TestPhotoPath("gravel_512.png") + "; generate; screenshot plugin_host_done_in_place; done").c_str());
  const host_test::HostOrderResults results = RunInHostOrder(Plugin(), document.Record());
  EXPECT_EQ(results.proceed, 0);
  EXPECT_STREQ(driver.Failures(), "");
  const std::vector<uint8_t> output = document.OutputArea();
  EXPECT_GT(ChangedShare(afterGeneration, document.InputArea(), 3), 0.9) << "the dialog's texture is not the host's rows";
  EXPECT_TRUE(output == afterGeneration);
  EXPECT_GT(ChangedShare(output, document.InputArea(), 3), 0.9);
  EXPECT_LT(WrapRatio(output, 160, 100, 3, true), 1.4);
  EXPECT_LT(WrapRatio(output, 160, 100, 3, false), 1.4);
  EXPECT_TRUE(document.OutsideAreaUntouched());
  EXPECT_TRUE(document.InputUntouched());
  EXPECT_EQ(document.host.acquired, 0);
  EXPECT_EQ(host_test::DialogTitles(driver), std::vector<std::string>{"Quiltora (160x100)"});
  EXPECT_EQ(driver.MessageBoxCount(), 0);
}

// Seed files that crash the image library are refused with the load-failure message; the
// filter goes on inside the host and a good seed makes the texture that Done hands back.
TEST(PluginDone, SeedFilesThatCrashTheImageLibraryAreRefusedAndTheFilterGoesOn) {
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument document(photo, {host::kModeRGB, false, 160, 120, {10, 0, 110, 160}, 0, false});
  char pattern[] = "/tmp/quiltora_host_hostile_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string script;
  std::vector<std::string> paths;
  for (const TSampleFile& file : FilesThatCrashTheDecoder(QUILTORA_TESTDATA_DIR)) {
    paths.push_back(std::string(pattern) + "/" + file.name);
    std::ofstream(paths.back(), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    script += "refused-seed " + paths.back() + "; ";
  }
  driver.SetScript((script + "seed " + TestPhotoPath("gravel_512.png") +
                    "; generate; screenshot plugin_host_after_hostile_seeds; done").c_str());
  const host_test::HostOrderResults results = RunInHostOrder(Plugin(), document.Record());
  std::filesystem::remove_all(pattern);
  EXPECT_EQ(results.proceed, 0);
  EXPECT_STREQ(driver.Failures(), "");
  const std::vector<host_test::SeenBox> boxes = host_test::MessageBoxes(driver);
  ASSERT_EQ(boxes.size(), paths.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].caption, "Error loading seed image");
    EXPECT_EQ(boxes[i].text, "Could not load image file:\n" + paths[i] + "\nDamaged or incomplete file");
  }
  EXPECT_GT(ChangedShare(document.OutputArea(), document.InputArea(), 3), 0.9);
  EXPECT_TRUE(document.OutsideAreaUntouched());
}

// Samples of 16-bit RGBA as 8-bit RGBA; false when a sample is not what the suite's 8-to-16
// conversion makes (a multiple of 257).
bool EightBitView(std::vector<uint8_t>& samples) {
  std::vector<uint8_t> narrow(samples.size() / 2);
  bool exact = true;
  for (size_t i = 0; i < narrow.size(); ++i) {
    uint16_t wide;
    std::memcpy(&wide, &samples[2 * i], 2);
    exact = exact && wide % 257 == 0;
    narrow[i] = uint8_t(wide / 257);
  }
  samples = std::move(narrow);
  return exact;
}

class PluginDoneWithTransparency : public testing::TestWithParam<int16_t> {};

// RGB with transparency goes through the conversion: the host's output is written only when
// the dialog ends, and the generated pixels come back opaque.
TEST_P(PluginDoneWithTransparency, WritesTheTextureOpaqueWhenTheDialogEnds) {
  const int16_t mode = GetParam();
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument document(photo, {mode, true, 150, 110, {7, 5, 103, 133}, 4, true});
  bool outputUntouchedAfterGeneration = false;
  StepObserver observer(driver, [&](const std::string& step, bool finished) {
    if (step == "generate" && finished) outputUntouchedAfterGeneration = document.OutputUntouched();
  });
  driver.SetScript(("seed " + TestPhotoPath("gravel_512.png") + "; generate; screenshot plugin_host_done_transparency_" +
                    std::to_string(mode) + "; done")
                       .c_str());
  const host_test::HostOrderResults results = RunInHostOrder(Plugin(), document.Record());
  EXPECT_EQ(results.proceed, 0);
  EXPECT_STREQ(driver.Failures(), "");
  EXPECT_TRUE(outputUntouchedAfterGeneration);
  std::vector<uint8_t> output = document.OutputArea(), input = document.InputArea();
  if (mode == host::kModeRGB48) {
    EXPECT_TRUE(EightBitView(output)) << "not converted back through the suite";
    EightBitView(input);
  }
  EXPECT_GT(ChangedShare(output, input, 4), 0.9);
  EXPECT_LT(WrapRatio(output, 128, 96, 4, true), 1.4);
  EXPECT_LT(WrapRatio(output, 128, 96, 4, false), 1.4);
  size_t opaque = 0;
  for (size_t i = 3; i < output.size(); i += 4) opaque += output[i] == 255;
  EXPECT_EQ(opaque, output.size() / 4) << "the whole area was generated";
  EXPECT_TRUE(document.OutsideAreaUntouched());
  EXPECT_TRUE(document.InputUntouched());
  EXPECT_TRUE(document.Rect16MarkersUntouched());
  EXPECT_EQ(document.host.acquired, 3);  // the check of the suite, in, out
  EXPECT_EQ(document.host.released, 3);
  EXPECT_EQ(driver.MessageBoxCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(EightAndSixteenBits, PluginDoneWithTransparency,
                         testing::Values(host::kModeRGB, host::kModeRGB48),
                         [](const testing::TestParamInfo<int16_t>& info) {
                           return std::string(info.param == host::kModeRGB ? "RGB" : "RGB48");
                         });

struct GenerationEnding {
  const char* name;
  bool alpha;
  const char* ending;
};

void PrintTo(const GenerationEnding& c, std::ostream* out) { *out << c.name; }

class PluginEndsDuringGeneration : public testing::TestWithParam<GenerationEnding> {};

// Escape and the close box while the generation thread runs: the call returns the input only
// after that thread has ended (and the sanitizers see no access to freed memory).
TEST_P(PluginEndsDuringGeneration, ReturnsTheInputAfterTheWorkerEnded) {
  const GenerationEnding& c = GetParam();
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  const DocumentLayout inPlace = {host::kModeRGB, false, 160, 120, {10, 0, 110, 160}, 0, false};
  const DocumentLayout withAlpha = {host::kModeRGB, true, 150, 110, {7, 5, 103, 133}, 4, false};
  HostDocument document(photo, c.alpha ? withAlpha : inPlace);
  std::set<int> before, during;
  StepObserver observer(driver, [&](const std::string& step, bool finished) {
    if (step == "start-generation") (finished ? during : before) = ThreadIds();
  });
  driver.SetScript(("seed " + TestPhotoPath("gravel_512.png") + "; start-generation; " + c.ending).c_str());
  const host_test::HostOrderResults results = RunInHostOrder(Plugin(), document.Record());
  std::vector<int> started;
  for (int id : during)
    if (before.count(id) == 0) started.push_back(id);
  for (int id : started) EXPECT_FALSE(ThreadAlive(id)) << "thread " << id << " outlived the call";
  EXPECT_FALSE(started.empty()) << "no generation thread seen";
  EXPECT_EQ(results.proceed, -128);
  EXPECT_STREQ(driver.Failures(), "");
  EXPECT_TRUE(document.OutputArea() == document.InputArea());
  EXPECT_TRUE(document.OutsideAreaUntouched());
  EXPECT_TRUE(document.InputUntouched());
  EXPECT_EQ(document.host.acquired, document.host.released);
  EXPECT_EQ(driver.MessageBoxCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(EscapeAndCloseBox, PluginEndsDuringGeneration,
                         testing::Values(GenerationEnding{"InPlaceEscape", false, "escape"},
                                         GenerationEnding{"InPlaceCloseBox", false, "close"},
                                         GenerationEnding{"TransparencyEscape", true, "escape"},
                                         GenerationEnding{"TransparencyCloseBox", true, "close"}),
                         [](const testing::TestParamInfo<GenerationEnding>& info) { return std::string(info.param.name); });

struct DeliveredArea {
  const char* name;
  int16_t mode;
  bool alpha;
  int32_t padding;
  bool bigDocument;
  bool inputAreaOnly, outputAreaOnly;
  host::Rect32 area;
};

// A host that delivers only the filter area (64 x 64 pixels from row 100): the buffer starts
// at the area's first pixel, as the rectangle the host sets after start says, in either
// rectangle form. The plug-in reads and writes the area there, in place and through the
// conversion, and nothing beyond the buffers (which end at inaccessible pages).
TEST(PluginDeliveredArea, IsReadAndWrittenFromTheRectangleTheHostHolds) {
  const DeliveredArea cases[] = {
      {"input area only", host::kModeRGB, false, 5, false, true, false, {100, 0, 164, 64}},
      // Output rows of exactly the area's width: the texture is the host's output rows.
      {"output area only, big document", host::kModeRGB, false, 0, true, false, true, {100, 0, 164, 64}},
      {"input area only, RGB48 with transparency, big document", host::kModeRGB48, true, 2, true, true, false,
       {100, 30, 164, 94}},
      {"output area only, Lab", host::kModeLab, false, 3, false, false, true, {100, 30, 164, 94}},
      {"both areas only, CMYK with transparency", host::kModeCMYK, true, 0, false, true, true, {100, 30, 164, 94}},
  };
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  for (const DeliveredArea& c : cases) {
    SCOPED_TRACE(c.name);
    const DriverLibrary& driver = FreshDriver();
    HostDocument document(
        photo, {c.mode, c.alpha, 200, 190, c.area, c.padding, c.bigDocument, c.inputAreaOnly, c.outputAreaOnly});
    driver.SetScript("cancel");
    const host_test::HostOrderResults results =
        RunInHostOrder(Plugin(), document.Record(), [&] { document.DeliverRectangles(); });
    EXPECT_EQ(results.proceed, -128);
    EXPECT_TRUE(document.OutputArea() == document.InputAreaThroughRgb()) << "the input did not come back";
    EXPECT_TRUE(document.OutsideAreaUntouched());
    EXPECT_TRUE(document.InputUntouched());
    if (c.bigDocument) {
      EXPECT_TRUE(document.Rect16MarkersUntouched());
    }
    EXPECT_EQ(host_test::DialogTitles(driver), std::vector<std::string>{"Quiltora (64x64)"});
    EXPECT_STREQ(driver.Failures(), "");
  }
}

// A settings file that cannot be written: its message box comes in the call that failed to
// write it, not in the next one.
TEST(PluginSettings, AFailedWriteIsToldInTheCallThatFailed) {
  // A file where the settings folder belongs: the folder cannot be made, the file not written.
  const std::filesystem::path configHome = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::create_directories(configHome);
  std::ofstream(configHome / "Quiltora2") << "not a folder";
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  for (const bool writable : {false, true}) {
    SCOPED_TRACE(writable ? "writable" : "not writable");
    if (writable) std::filesystem::remove(configHome / "Quiltora2");
    const DriverLibrary& driver = FreshDriver();
    HostDocument document(photo, {host::kModeRGB, false, 70, 60, {5, 3, 55, 67}, 6, false});
    driver.SetScript("cancel");
    EXPECT_EQ(RunInHostOrder(Plugin(), document.Record()).proceed, -128);
    const std::vector<host_test::SeenBox> boxes = host_test::MessageBoxes(driver);
    if (writable) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find("can't open user configuration file."), std::string::npos)
          << boxes[0].text;
    }
    EXPECT_STREQ(driver.Failures(), "");
  }
}

struct WayBackFailure {
  const char* name;
  int16_t mode;
  bool alpha;
  std::function<void(RecordingHost&)> fail;
  const char* ending;
};

// A suite that fails on the way back, after the dialog, at its first row or half-way: the call
// gives -108 and the host's output is as it was before the call (not even the rows converted
// before the failure are written).
TEST(PluginConversionBack, ASuiteFailureLeavesTheOutputAsItWas) {
  const WayBackFailure cases[] = {
      {"8 to 16 bits fail half-way", host::kModeRGB48, false,
       [](RecordingHost& h) { h.convert8to16FailsFrom = 25; }, "done"},
      {"8 to 16 bits fail at the first row", host::kModeGray16, true,
       [](RecordingHost& h) { h.convert8to16FailsFrom = 0; }, "cancel"},
      // The way in takes one colour conversion a row, 50 in all.
      {"colour conversion fails half-way back", host::kModeLab, true,
       [](RecordingHost& h) { h.convert8FailsFrom = 75; }, "done"},
  };
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  for (const WayBackFailure& c : cases) {
    SCOPED_TRACE(c.name);
    const DriverLibrary& driver = FreshDriver();
    HostDocument document(photo, {c.mode, c.alpha, 70, 60, {5, 3, 55, 67}, 6, false});
    c.fail(document.host);
    driver.SetScript(c.ending);
    const host_test::HostOrderResults results = RunInHostOrder(Plugin(), document.Record());
    EXPECT_EQ(results.proceed, -108);
    EXPECT_TRUE(document.OutputUntouched());
    EXPECT_TRUE(document.InputUntouched());
    EXPECT_EQ(document.host.acquired, 3);
    EXPECT_EQ(document.host.released, 3);
    EXPECT_EQ(host_test::DialogTitles(driver), std::vector<std::string>{"Quiltora (64x50)"});
    EXPECT_STREQ(driver.Failures(), "");
  }
}

struct RecordChange {
  const char* name;
  int16_t mode;
  bool alpha;
  bool bigDocument;
  std::function<void(HostDocument&)> change;
};

// A host that changes its record while the dialog is up: the call hands the input back with
// what it read at its start, the stride and the suite of the way back included.
TEST(PluginRecordChangedDuringTheDialog, IsNotReadAgain) {
  const RecordChange cases[] = {
      {"output stride four times", host::kModeRGB, true, false,
       [](HostDocument& d) { d.Record()->outRowBytes *= 4; }},
      {"output stride negated", host::kModeLab, true, true,
       [](HostDocument& d) { d.Record()->outRowBytes = -d.Record()->outRowBytes; }},
      {"output stride one pixel longer", host::kModeCMYK64, false, false,
       [](HostDocument& d) { d.Record()->outRowBytes += d.BytesPerPixel(); }},
      {"basic suite withdrawn", host::kModeGray16, true, true,
       [](HostDocument& d) { d.Record()->sSPBasic = nullptr; }},
  };
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  for (const RecordChange& c : cases) {
    SCOPED_TRACE(c.name);
    const DriverLibrary& driver = FreshDriver();
    HostDocument document(photo, {c.mode, c.alpha, 70, 60, {5, 3, 55, 67}, 6, c.bigDocument});
    bool changed = false;
    StepObserver observer(driver, [&](const std::string& step, bool finished) {
      if (step != "cancel" || finished) return;
      c.change(document);
      changed = true;
    });
    driver.SetScript("cancel");
    const host_test::HostOrderResults results = RunInHostOrder(Plugin(), document.Record());
    EXPECT_TRUE(changed);
    EXPECT_EQ(results.proceed, -128);
    EXPECT_TRUE(document.OutputArea() == document.InputAreaThroughRgb()) << "the input did not come back";
    EXPECT_TRUE(document.OutsideAreaUntouched());
    EXPECT_TRUE(document.InputUntouched());
    EXPECT_EQ(document.host.acquired, 3);
    EXPECT_EQ(document.host.released, 3);
    EXPECT_STREQ(driver.Failures(), "");
  }
}

// Calls that come while a continue call runs, from three other threads and from the host's
// thread inside a suite callback, each calling every selector: all are refused with -108 and
// change nothing (record, big-document record, buffers); the running call goes on.
TEST(PluginCallsDuringACall, AreRefusedAndChangeNothing) {
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  constexpr size_t kOtherThreads = 3;
  host_test::RefusedCalls refused(photo, kOtherThreads + 1);
  HostDocument running(photo, {host::kModeRGB, true, 70, 60, {5, 3, 55, 67}, 6, false});

  bool calledDuringTheCall = false;
  running.host.onAcquire = [&] {
    if (calledDuringTheCall) return;
    calledDuringTheCall = true;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < kOtherThreads; ++i)
      threads.emplace_back([&, i] { refused.CallEverySelector(Plugin(), i); });
    for (std::thread& thread : threads) thread.join();
    refused.CallEverySelector(Plugin(), kOtherThreads);
  };
  driver.SetScript("cancel");
  const host_test::HostOrderResults ran = RunInHostOrder(Plugin(), running.Record());
  ASSERT_TRUE(calledDuringTheCall);
  EXPECT_EQ(ran.proceed, -128);
  EXPECT_TRUE(running.OutputArea() == running.InputAreaThroughRgb()) << "the input did not come back";
  EXPECT_TRUE(running.OutsideAreaUntouched());
  for (size_t i = 0; i <= kOtherThreads; ++i) {
    SCOPED_TRACE(i < kOtherThreads ? "another thread" : "the host's thread");
    refused.ExpectRefusedAndUnchanged(i);
  }
  EXPECT_EQ(host_test::DialogTitles(driver), std::vector<std::string>{"Quiltora (64x50)"});
  EXPECT_EQ(driver.MessageBoxCount(), 0);
  EXPECT_STREQ(driver.Failures(), "");
}

}  // namespace
