// The host's window in the platform data: the plug-in's dialog and about box are transient
// for it, the window itself is left as it was, and a window id that names no window is
// harmless.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/module/test_host/host_document.h"
#include "plugin/module/test_host/host_test_helpers.h"
#include "plugin/module/test_host/host_window.h"

namespace {

using host_test::FreshDriver;
using host_test::Plugin;
using host_test::StepObserver;

TEST(PluginHostWindow, OwnsTheDialogAndTheAboutBoxAndStaysAsItWas) {
  const DriverLibrary& driver = FreshDriver();
  HostWindow hostWindow;
  ASSERT_TRUE(hostWindow.Unchanged()) << "no X display";
  std::vector<std::vector<uintptr_t>> transients;
  StepObserver observer(driver, [&](const std::string& step, bool finished) {
    if (!finished && (step == "cancel" || step.rfind("dialog ", 0) == 0)) transients.push_back(hostWindow.Transients());
  });
  host::PlatformData platform{hostWindow.Id()};

  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument document(photo, {host::kModeRGB, true, 60, 50, {5, 4, 45, 56}, 2, false});
  document.Record()->platformData = &platform;
  driver.SetScript("screenshot plugin_host_owned_by_host_window; cancel");
  EXPECT_EQ(host_test::RunInHostOrder(Plugin(), document.Record()).proceed, -128);
  EXPECT_EQ(document.OutputArea(), document.InputArea());

  host::AboutRecord about{&platform};
  EXPECT_EQ(Plugin().Call(host::kSelectorAbout, &about), 0);
  // The about call started and stopped the image library: the host's own use goes on.
  EXPECT_GT(LoadTestPhoto("gravel_512.png").width, 0);

  ASSERT_EQ(transients.size(), 2u);
  EXPECT_EQ(transients[0].size(), 1u) << "main dialog";
  EXPECT_EQ(transients[1].size(), 1u) << "about box";
  EXPECT_TRUE(hostWindow.Unchanged());

  // A window id that names no window: the dialogs run unowned.
  host::PlatformData gone{hostWindow.DestroyedWindowId()};
  HostDocument second(photo, {host::kModeRGB, false, 60, 50, {5, 4, 45, 56}, 2, false});
  second.Record()->platformData = &gone;
  driver.SetScript("cancel");
  EXPECT_EQ(host_test::RunInHostOrder(Plugin(), second.Record()).proceed, -128);
  host::AboutRecord aboutGone{&gone};
  EXPECT_EQ(Plugin().Call(host::kSelectorAbout, &aboutGone), 0);
  EXPECT_EQ(host_test::DialogTitles(driver),
            (std::vector<std::string>{"Quiltora (52x40)", "About Quiltora", "Quiltora (52x40)", "About Quiltora"}));
  EXPECT_EQ(driver.MessageBoxCount(), 0);
  EXPECT_STREQ(driver.Failures(), "");
}

}  // namespace
