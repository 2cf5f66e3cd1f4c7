// The first calls in a process that cannot give the toolkit what its start needs (GTK 2 in the
// process, too few descriptors or threads), seeds when the image decoder program cannot be
// started, and calls from threads other than the toolkit's. Each case runs in a child process
// of its own (child_process.h), as only a process's first window call starts the toolkit: the
// child's checks fail the parent's test, which also reads what the child wrote.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/descriptor_limit.h"
#include "plugin/module/test_host/child_process.h"
#include "plugin/module/test_host/host_document.h"
#include "plugin/module/test_host/host_test_helpers.h"
#include "plugin/module/test_host/host_test_main.h"
#include "plugin/module/test_host/task_limit.h"

namespace {

using host_test::ExpectWindowCallsRefused;
using host_test::FreshDriver;
using host_test::Plugin;
using host_test::RunInHostOrder;

constexpr const char* kChildOnly = "runs in a child process of its own";

int EnvironmentNumber(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atoi(value) : -1;
}

DocumentLayout SmallRgb() { return {host::kModeRGB, false, 70, 60, {5, 3, 55, 67}, 6, false}; }

// A continue call whose dialog runs `script` and hands back the input (cancel) or a texture.
int16_t CallWithScript(HostDocument& document, const std::string& script) {
  FreshDriver().SetScript(script.c_str());
  return RunInHostOrder(Plugin(), document.Record()).proceed;
}

// Run in a child: GTK 2 is loaded before the plug-in as QUILTORA_TEST_GTK2 says: "global",
// "global-window" (also started, with a window shown) or "local". The toolkit's calls would
// bind to GTK 2's functions, or GTK 2's types would take GTK 3's names, and its start would
// hang: every window call is refused. The dialog driver, which links the toolkit, is not
// loaded: no dialog may come.
TEST(InTestChild, CallsBesideGtk2) {
  if (!InTestChild()) GTEST_SKIP() << kChildOnly;
  const std::string how = std::getenv("QUILTORA_TEST_GTK2");
  void* gtk2 = dlopen("libgtk-x11-2.0.so.0", RTLD_NOW | (how == "local" ? RTLD_LOCAL : RTLD_GLOBAL));
  ASSERT_NE(gtk2, nullptr) << dlerror();
  if (how == "global-window") {
    const auto initCheck = reinterpret_cast<int (*)(int*, char***)>(dlsym(gtk2, "gtk_init_check"));
    const auto newWindow = reinterpret_cast<void* (*)(int)>(dlsym(gtk2, "gtk_window_new"));
    const auto show = reinterpret_cast<void (*)(void*)>(dlsym(gtk2, "gtk_widget_show"));
    ASSERT_TRUE(initCheck != nullptr && newWindow != nullptr && show != nullptr);
    ASSERT_TRUE(initCheck(nullptr, nullptr));
    show(newWindow(0));
  }
  ASSERT_NE(Plugin().entry, nullptr);
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument document(photo, SmallRgb());
  ExpectWindowCallsRefused(Plugin(), document);
  ExpectWindowCallsRefused(Plugin(), document);
}

TEST(PluginBesideGtk2, IsRefusedAtOnceAndSaysWhy) {
  for (const char* how : {"global", "global-window", "local"}) {
    SCOPED_TRACE(how);
    const ChildRun run = RunTestInChild("InTestChild.CallsBesideGtk2", {std::string("QUILTORA_TEST_GTK2=") + how}, 120);
    EXPECT_TRUE(run.Passed()) << run.Summary();
    EXPECT_TRUE(run.Wrote("Quiltora: call refused: GTK 2 is loaded in this process (")) << run.output;
  }
}

// Run in a child: the first continue call under a descriptor limit of QUILTORA_TEST_DESCRIPTORS,
// or with QUILTORA_TEST_THREADS more threads allowed (task_limit.h), then one without. The first
// is refused or shows its dialog (it writes which); the second shows its dialog; the process
// lives.
TEST(InTestChild, FirstCallUnderALimit) {
  if (!InTestChild()) GTEST_SKIP() << kChildOnly;
  const DriverLibrary& driver = FreshDriver();
  ASSERT_NE(Plugin().entry, nullptr);
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument document(photo, SmallRgb());
  const int open = OpenDescriptorCount();
  int16_t first;
  {
    std::unique_ptr<TDescriptorLimit> descriptors;
    if (const int limit = EnvironmentNumber("QUILTORA_TEST_DESCRIPTORS"); limit >= 0) {
      descriptors = std::make_unique<TDescriptorLimit>(limit);
      ASSERT_TRUE(descriptors->Set());
    }
    if (const int more = EnvironmentNumber("QUILTORA_TEST_THREADS"); more >= 0) SetTaskLimit(ThreadCount() + more);
    first = CallWithScript(document, "cancel");
    SetTaskLimit(-1);
  }
  std::printf("%d descriptors open, first call %d\n", open, first);
  if (first == -108) {
    EXPECT_TRUE(document.OutputUntouched());
  } else {
    EXPECT_EQ(first, -128);
  }
  EXPECT_EQ(CallWithScript(document, "cancel"), -128);
  EXPECT_STREQ(driver.Failures(), "");
}

// 8 and 10 descriptors, and no thread that could be created (the process limit reached before
// the first call), ended the process as the toolkit started (a GLib pipe, an icon file, a font
// thread). Every limit up to where the first call gets through refuses it, saying why, or lets
// it through; the process lives.
TEST(PluginStartLimits, TheFirstCallIsRefusedOrGetsThroughAndTheHostLives) {
  struct Sweep {
    const char* variable;
    int least, most;
    int refusedUpTo;
    const char* reason;
  };
  const Sweep sweeps[] = {
      {"QUILTORA_TEST_DESCRIPTORS", 8, 16, 10, "Quiltora: call refused: the toolkit needs 8 more file descriptors"},
      {"QUILTORA_TEST_THREADS", 0, 8, 0, "Quiltora: call refused: the toolkit needs 6 more threads"},
  };
  for (const Sweep& sweep : sweeps) {
    for (int limit = sweep.least; limit <= sweep.most; ++limit) {
      SCOPED_TRACE(testing::Message() << sweep.variable << "=" << limit);
      const ChildRun run = RunTestInChild("InTestChild.FirstCallUnderALimit",
                                          {std::string(sweep.variable) + "=" + std::to_string(limit)}, 120);
      EXPECT_TRUE(run.Passed()) << run.Summary();
      const bool refused = run.Wrote("first call -108");
      if (limit <= sweep.refusedUpTo) {
        EXPECT_TRUE(refused) << run.output;
      }
      if (refused) {
        EXPECT_TRUE(run.Wrote(sweep.reason)) << run.output;
      }
    }
  }
}

// Run in a child, where the decoder program has not started: seeds dropped while it cannot be
// started (one descriptor left, then no process may start), once it runs, and while it runs
// but no descriptor is left for a load. Each refused seed says why in its message box.
TEST(InTestChild, SeedsWhenTheDecoderCannotStart) {
  if (!InTestChild()) GTEST_SKIP() << kChildOnly;
  const DriverLibrary& driver = FreshDriver();
  ASSERT_NE(Plugin().entry, nullptr);
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument document(photo, SmallRgb());
  ASSERT_EQ(CallWithScript(document, "cancel"), -128);  // the toolkit's start

  const std::string seed = TestPhotoPath("gravel_512.png");
  const std::string cannotStart = "The image decoder could not be started: ";
  const std::string noDescriptors = cannotStart + "no file descriptors left";
  struct Case {
    const char* what;
    int descriptorsLeft;  // -1: no limit
    bool noProcesses;
    std::string reason;  // of the message box; "": the seed loads
  };
  const Case cases[] = {
      {"one descriptor left, not started", 1, false, noDescriptors},
      {"no process may start", -1, true, cannotStart + "no more processes allowed"},
      {"started", -1, false, ""},
      {"no descriptor left, running", 0, false, noDescriptors},
      {"one descriptor left, running", 1, false, noDescriptors},
      {"two descriptors left, running", 2, false, noDescriptors},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    driver.Reset();
    // The limits hold from the drop until the message box has come.
    std::unique_ptr<TDescriptorLimit> descriptors;
    host_test::StepObserver observer(driver, [&](const std::string& step, bool finished) {
      if (step.rfind("refused-seed", 0) != 0) return;
      if (finished) {
        descriptors.reset();
        SetTaskLimit(-1);
        return;
      }
      if (test.descriptorsLeft >= 0)
        descriptors = std::make_unique<TDescriptorLimit>(LimitLeaving(test.descriptorsLeft));
      if (test.noProcesses) SetTaskLimit(0);
    });
    const std::string step = test.reason.empty() ? "seed " : "refused-seed ";
    EXPECT_EQ(CallWithScript(document, step + seed + "; cancel"), -128);
    const std::vector<host_test::SeenBox> boxes = host_test::MessageBoxes(driver);
    if (test.reason.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text.substr(boxes[0].text.rfind('\n') + 1), test.reason) << boxes[0].text;
    }
    EXPECT_STREQ(driver.Failures(), "");
  }
}

TEST(PluginDecoderStart, ASeedTheDecoderCannotBeStartedForSaysWhy) {
  const ChildRun run = RunTestInChild("InTestChild.SeedsWhenTheDecoderCannotStart", {}, 300);
  EXPECT_TRUE(run.Passed()) << run.Summary();
}

// Run in a child: the toolkit started by a call from a thread of the host's other than its
// first, which runs the dialog fully (a seed, a generation, Done) with no toolkit assertion;
// while that thread lives, window calls from the host's first thread and from yet another
// thread are refused. (The system may give a new thread the identity of one that has ended.)
TEST(InTestChild, TheThreadThatStartedTheToolkitRunsItAlone) {
  if (!InTestChild()) GTEST_SKIP() << kChildOnly;
  const DriverLibrary& driver = FreshDriver();
  ASSERT_NE(Plugin().entry, nullptr);
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument started(photo, SmallRgb()), fromTheFirstThread(photo, SmallRgb()), fromAnother(photo, SmallRgb());
  std::promise<int16_t> result;
  std::promise<void> othersCalled;
  std::thread starting([&] {
    result.set_value(CallWithScript(started, "seed " + TestPhotoPath("gravel_512.png") + "; generate; done"));
    othersCalled.get_future().wait();
  });
  EXPECT_EQ(result.get_future().get(), 0);
  EXPECT_FALSE(started.OutputArea() == started.InputArea()) << "no texture came back";
  EXPECT_STREQ(driver.Failures(), "");

  driver.Reset();
  ExpectWindowCallsRefused(Plugin(), fromTheFirstThread);
  std::thread([&] { ExpectWindowCallsRefused(Plugin(), fromAnother); }).join();
  othersCalled.set_value();
  starting.join();
  EXPECT_EQ(driver.DialogCount(), 0);
  EXPECT_STREQ(driver.Failures(), "");
  // The toolkit's clean-up at exit runs only on the thread that started it, which has ended.
  LeaveLeaksUncheckedAtExit();
}

TEST(PluginThreads, OnlyTheThreadThatStartedTheToolkitRunsWindowCalls) {
  const ChildRun run = RunTestInChild("InTestChild.TheThreadThatStartedTheToolkitRunsItAlone", {}, 300);
  EXPECT_TRUE(run.Passed()) << run.Summary();
  EXPECT_TRUE(run.Wrote("Quiltora: call refused: the toolkit runs on the thread that started it, not this one"))
      << run.output;
}

}  // namespace
