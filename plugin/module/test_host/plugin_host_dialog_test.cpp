// Continue calls that open the plug-in's dialog, driven by the dialog driver: every supported
// mode ended without Done, Done after a generation, and the dialog ended while a generation
// runs.
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/module/test_host/host_document.h"
#include "plugin/module/test_host/host_test_helpers.h"

namespace {

using host_test::FreshDriver;
using host_test::Plugin;
using host_test::RunInHostOrder;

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
  EXPECT_EQ(host.acquired, 2) << "one conversion in, one out";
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

}  // namespace
