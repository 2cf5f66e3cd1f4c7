// A GTK 3 host: an image editor built on GTK calls the filter from inside its own main loop,
// from a button's clicked handler, an idle source and a timer, at the loop's first level and
// inside a nested level of its own (as while a dialog of the host's runs), from other threads
// while its loop runs, from a forked child, and with its GTK on a Wayland desktop.
#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/module/test_host/child_process.h"
#include "plugin/module/test_host/host_document.h"
#include "plugin/module/test_host/host_test_helpers.h"
#include "plugin/module/test_host/host_test_main.h"
#include "plugin/module/test_host/weston_desktop.h"

namespace {

using host_test::FreshDriver;
using host_test::Plugin;
using host_test::RunInHostOrder;

// The host's work, run from sources of the default main context: each step is run once from
// an idle source or a timer. Sources not run yet go with this object.
class HostSteps {
 public:
  ~HostSteps() {
    for (guint id : sources_)
      if (GSource* source = g_main_context_find_source_by_id(nullptr, id)) g_source_destroy(source);
  }
  void OnIdle(std::function<void()> step) { sources_.push_back(g_idle_add(&Run, Keep(std::move(step)))); }
  void OnTimer(std::function<void()> step, guint milliseconds = 10) {
    sources_.push_back(g_timeout_add(milliseconds, &Run, Keep(std::move(step))));
  }

 private:
  std::function<void()>* Keep(std::function<void()> step) {
    steps_.push_back(std::make_unique<std::function<void()>>(std::move(step)));
    return steps_.back().get();
  }
  static gboolean Run(gpointer step) {
    (*static_cast<std::function<void()>*>(step))();
    return G_SOURCE_REMOVE;
  }
  std::vector<guint> sources_;
  std::vector<std::unique_ptr<std::function<void()>>> steps_;
};

// The host's window: one button whose clicked handler runs `onClicked`.
class HostButtonWindow {
 public:
  explicit HostButtonWindow(std::function<void()> onClicked) : onClicked_(std::move(onClicked)) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    button_ = gtk_button_new_with_label("Filter");
    gtk_container_add(GTK_CONTAINER(window_), button_);
    g_signal_connect(button_, "clicked", G_CALLBACK(&Clicked), this);
    gtk_widget_show_all(window_);
  }
  ~HostButtonWindow() { gtk_widget_destroy(window_); }
  void Click() { gtk_button_clicked(GTK_BUTTON(button_)); }

 private:
  static void Clicked(GtkButton*, gpointer self) { static_cast<HostButtonWindow*>(self)->onClicked_(); }
  std::function<void()> onClicked_;
  GtkWidget* window_;
  GtkWidget* button_;
};

// Ends every level of the host's loop after four minutes: a chain of steps broken by a fault
// fails the test instead of hanging it.
class Watchdog {
 public:
  Watchdog() : id_(g_timeout_add_seconds(240, &Fire, nullptr)) {}
  ~Watchdog() {
    if (GSource* source = g_main_context_find_source_by_id(nullptr, id_)) g_source_destroy(source);
  }

 private:
  static gboolean Fire(gpointer) {
    ADD_FAILURE() << "the host's steps did not end";
    for (guint level = gtk_main_level(); level > 0; --level) gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  guint id_;
};

// Each step schedules the next, so a level of the host's loop ended by a call leaves the later
// steps unrun; the host ends its nested level and then its first level with gtk_main_quit, and
// each level must end only then.
TEST(GtkHostMainLoop, GoesOnAfterEveryCallAndEndsOnlyWhenTheHostQuitsIt) {
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument document(photo, {host::kModeRGB, false, 70, 60, {5, 3, 55, 67}, 6, false});
  std::vector<std::string> ran;
  int hostQuits = 0;
  const auto call = [&](const std::string& where) {
    driver.SetScript("cancel");
    ran.push_back(where + " " + std::to_string(RunInHostOrder(Plugin(), document.Record()).proceed));
    EXPECT_TRUE(document.OutputArea() == document.InputArea()) << where;
    document.ResetOutput();
  };
  const auto about = [&](const std::string& where) {
    host::AboutRecord record{nullptr};
    ran.push_back(where + " about " + std::to_string(Plugin().Call(host::kSelectorAbout, &record)));
  };
  const auto hostQuit = [&] {
    ++hostQuits;
    gtk_main_quit();
  };

  Watchdog watchdog;
  HostSteps steps;
  HostButtonWindow window([&] {
    call("clicked");
    about("clicked");
  });
  steps.OnIdle([&] {
    call("idle");
    steps.OnTimer([&] {
      window.Click();
      steps.OnTimer([&] {
        call("timer");
        steps.OnTimer([&] {
          // A nested level, as a modal dialog of the host's runs one.
          steps.OnIdle([&] {
            call("nested idle");
            about("nested idle");
            steps.OnTimer(hostQuit);
          });
          gtk_main();
          ran.push_back(hostQuits == 1 ? "nested level ended by the host" : "nested level ended early");
          steps.OnTimer(hostQuit);
        });
      });
    });
  });
  gtk_main();
  EXPECT_EQ(hostQuits, 2) << "the first level ended early";
  EXPECT_EQ(ran, (std::vector<std::string>{"idle -128", "clicked -128", "clicked about 0", "timer -128",
                                           "nested idle -128", "nested idle about 0",
                                           "nested level ended by the host"}));
  EXPECT_EQ(host_test::DialogTitles(driver),
            (std::vector<std::string>{"Quiltora (64x50)", "Quiltora (64x50)", "About Quiltora", "Quiltora (64x50)",
                                      "Quiltora (64x50)", "About Quiltora"}));
  EXPECT_STREQ(driver.Failures(), "");
}

// Run in a child, where the toolkit has not started: window calls from another thread while the
// host's loop runs on its own thread are refused, before the toolkit has started (it would start
// beside the host's GTK, on another thread) and after the host's thread started it with a call
// of its own.
TEST(InTestChild, GtkHostCallsFromAnotherThreadWhileItsLoopRuns) {
  if (!InTestChild()) GTEST_SKIP() << "runs in a child process of its own";
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  const DocumentLayout layout{host::kModeRGB, false, 70, 60, {5, 3, 55, 67}, 6, false};
  HostDocument before(photo, layout), own(photo, layout), after(photo, layout);
  std::vector<std::thread> threads;
  Watchdog watchdog;
  HostSteps steps;
  // Calls from another thread over `document`, while the host's loop goes on; then `next`.
  const auto fromAnotherThread = [&](HostDocument& document, std::function<void()> next) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    threads.emplace_back([&document, done] {
      host_test::ExpectWindowCallsRefused(Plugin(), document);
      done->store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&steps, done, deadline, next, poll] {
      if (done->load()) return next();
      if (std::chrono::steady_clock::now() < deadline) return steps.OnTimer(*poll);
      ADD_FAILURE() << "the other thread's calls did not end";
      gtk_main_quit();
    };
    steps.OnTimer(*poll);
  };
  steps.OnIdle([&] {
    fromAnotherThread(before, [&] {
      driver.SetScript("cancel");
      EXPECT_EQ(RunInHostOrder(Plugin(), own.Record()).proceed, -128);
      fromAnotherThread(after, [] { gtk_main_quit(); });
    });
  });
  gtk_main();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(host_test::DialogTitles(driver), std::vector<std::string>{"Quiltora (64x50)"});
  EXPECT_STREQ(driver.Failures(), "");
}

TEST(GtkHostThreads, WindowCallsFromAnotherThreadWhileTheHostsLoopRunsAreRefused) {
  const ChildRun run = RunTestInChild("InTestChild.GtkHostCallsFromAnotherThreadWhileItsLoopRuns", {}, 300);
  EXPECT_TRUE(run.Passed()) << run.Summary();
  EXPECT_TRUE(run.Wrote("Quiltora: call refused: another thread runs GLib's main loop, which the toolkit needs"))
      << run.output;
}

// A GTK host that forks after a call; the child calls again (continue, then about) and exits
// while the parent's loop goes on over the display connection both share. The child's calls are
// refused (-108) without a request on that connection, so the parent reads nothing it did not
// ask for, the child's exit leaves the connection alone, and the parent's next call shows its
// dialog and ends with Cancel.
TEST(GtkHostFork, AChildsWindowCallsAreRefusedAndTheParentsNextCallWorks) {
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  const DocumentLayout layout{host::kModeRGB, false, 70, 60, {5, 3, 55, 67}, 6, false};
  HostDocument first(photo, layout), later(photo, layout);
  std::vector<std::string> ran;
  struct Child {
    pid_t pid = -1;
    int status = -1;
    guint watch = 0;
    std::function<void()> onEnd;
  } child;
  Watchdog watchdog;
  HostSteps steps;
  steps.OnIdle([&] {
    driver.SetScript("cancel");
    ran.push_back("first " + std::to_string(RunInHostOrder(Plugin(), first.Record()).proceed));
    child.pid = fork();
    if (child.pid < 0) {
      ADD_FAILURE() << "fork failed";
      return gtk_main_quit();
    }
    if (child.pid == 0) {
      // Exit status 0 when both calls were refused and left the document alone.
      HostDocument document(photo, layout);
      const int16_t proceed = RunInHostOrder(Plugin(), document.Record()).proceed;
      host::AboutRecord about{nullptr};
      const int16_t aboutResult = Plugin().Call(host::kSelectorAbout, &about);
      const bool refused = proceed == -108 && aboutResult == -108 && document.OutputUntouched();
      LeaveLeaksUncheckedAtExit();
      std::exit(refused ? 0 : 1);
    }
    child.onEnd = [&] {
      driver.SetScript("cancel");
      ran.push_back("later " + std::to_string(RunInHostOrder(Plugin(), later.Record()).proceed));
      gtk_main_quit();
    };
    child.watch = g_child_watch_add(
        child.pid,
        [](GPid, gint status, gpointer data) {
          auto* ended = static_cast<Child*>(data);
          ended->status = status;
          ended->onEnd();
        },
        &child);
    steps.OnTimer(
        [&] {
          if (child.status != -1) return;
          ADD_FAILURE() << "the child did not end within a minute";
          gtk_main_quit();
        },
        60000);
  });
  gtk_main();
  if (child.status == -1 && child.pid > 0) {
    if (GSource* watch = g_main_context_find_source_by_id(nullptr, child.watch)) g_source_destroy(watch);
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
  }
  EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0)
      << "wait status " << child.status << " (exit status 1: a call in the child was not refused)";
  EXPECT_EQ(ran, (std::vector<std::string>{"first -128", "later -128"}));
  EXPECT_TRUE(later.OutputArea() == later.InputArea());
  EXPECT_EQ(host_test::DialogTitles(driver), (std::vector<std::string>{"Quiltora (64x50)", "Quiltora (64x50)"}));
  EXPECT_STREQ(driver.Failures(), "");
}

// What the 3D preview's pane says where it cannot render.
constexpr const char* kNeedsX11Line = "The 3D preview needs an X11 display.";

// Run in a child on a Wayland desktop, started as a desktop starts programs (WAYLAND_DISPLAY
// and DISPLAY set, no GDK_BACKEND): the host's GTK opens the Wayland display, so the toolkit's
// windows live there too. From the host's loop, a generation ended with Done writes the texture
// back, with the 3D tab up, whose preview pane says it needs an X11 display (the engine renders
// through GLX only); Cancel gives the input back and the about box ends.
TEST(InTestChild, GtkHostOnWaylandCallsEndWithAResult) {
  if (!InTestChild()) GTEST_SKIP() << "runs in a child process of its own";
  ASSERT_TRUE(GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) << "the host's GTK is not on Wayland";
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument done(photo, {host::kModeRGB, false, 160, 120, {10, 0, 110, 160}, 0, false});
  HostDocument cancelled(photo, {host::kModeRGB, false, 70, 60, {5, 3, 55, 67}, 6, false});
  std::vector<int16_t> results;
  Watchdog watchdog;
  HostSteps steps;
  steps.OnIdle([&] {
    driver.SetScript(("seed " + TestPhotoPath("gravel_512.png") + "; generate; material-tab; shown-text " +
                      kNeedsX11Line + "; done")
                         .c_str());
    results.push_back(RunInHostOrder(Plugin(), done.Record()).proceed);
    steps.OnTimer([&] {
      driver.SetScript("cancel");
      results.push_back(RunInHostOrder(Plugin(), cancelled.Record()).proceed);
      host::AboutRecord about{nullptr};
      results.push_back(Plugin().Call(host::kSelectorAbout, &about));
      gtk_main_quit();
    });
  });
  gtk_main();
  EXPECT_EQ(results, (std::vector<int16_t>{0, -128, 0}));
  EXPECT_GT(host_test::ChangedShare(done.OutputArea(), done.InputArea(), 3), 0.9) << "no texture came back";
  EXPECT_TRUE(cancelled.OutputArea() == cancelled.InputArea());
  EXPECT_EQ(host_test::DialogTitles(driver),
            (std::vector<std::string>{"Quiltora (160x100)", "Quiltora (64x50)", "About Quiltora"}));
  EXPECT_STREQ(driver.Failures(), "");
}

TEST(GtkHostOnWayland, CallsEndWithAResultAndTheHostLives) {
  const WestonDesktop desktop;
  ASSERT_TRUE(desktop.Running()) << desktop.Error();
  const ChildRun run = RunTestInChild("InTestChild.GtkHostOnWaylandCallsEndWithAResult", desktop.ProgramEnvironment(), 300);
  EXPECT_TRUE(run.Passed()) << run.Summary();
}

}  // namespace
