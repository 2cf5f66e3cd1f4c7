// Helpers of the test host's tests: the plug-in loaded once per process, the host's calling
// order, and what the dialog driver saw.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/module/test_host/host_document.h"
#include "plugin/module/test_host/host_libraries.h"

namespace host_test {

// The plug-in, loaded at first use and kept loaded (tests of the reload load their own).
inline PluginLibrary& Plugin() {
  static PluginLibrary* library = [] {
    auto* loaded = new PluginLibrary;
    if (!loaded->Load()) ADD_FAILURE() << loaded->error;
    return loaded;
  }();
  return *library;
}

// The driver, with its records cleared, or a failed test.
inline const DriverLibrary& FreshDriver() {
  const DriverLibrary* driver = Driver();
  if (driver == nullptr) {
    ADD_FAILURE() << "no dialog driver";
    std::abort();
  }
  driver->Reset();
  return *driver;
}

struct HostOrderResults {
  int16_t parameters, prepare, start, proceed, finish;
};

// Calls the selectors as an image editor does: parameters, prepare, start, continue, finish;
// `afterStart`, when given, runs between start and continue (the host setting what it
// delivers).
inline HostOrderResults RunInHostOrder(PluginLibrary& plugin, host::FilterRecord* record,
                                       const std::function<void()>& afterStart = {}) {
  HostOrderResults results{};
  results.parameters = plugin.Call(host::kSelectorParameters, record);
  results.prepare = plugin.Call(host::kSelectorPrepare, record);
  results.start = plugin.Call(host::kSelectorStart, record);
  if (afterStart) afterStart();
  results.proceed = plugin.Call(host::kSelectorContinue, record);
  results.finish = plugin.Call(host::kSelectorFinish, record);
  return results;
}

// A continue call (with the selectors before and after it) and an about call that must be
// refused (-108) without touching the document.
inline void ExpectWindowCallsRefused(PluginLibrary& plugin, HostDocument& document) {
  EXPECT_EQ(RunInHostOrder(plugin, document.Record()).proceed, -108);
  host::AboutRecord about{nullptr};
  EXPECT_EQ(plugin.Call(host::kSelectorAbout, &about), -108);
  EXPECT_TRUE(document.OutputUntouched());
  EXPECT_TRUE(document.InputUntouched());
}

// Documents whose calls come while another call runs: each gets every selector, and each call
// must be refused (-108) with its record, big-document record and buffers left as they were.
// Build them before the running call's document, which must hold the recording host the
// suite calls reach.
class RefusedCalls {
 public:
  RefusedCalls(const Photo& photo, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      documents_.push_back(std::make_unique<HostDocument>(
          photo, DocumentLayout{host::kModeRGB48, true, 40, 40, {0, 0, 40, 40}, 2, i % 2 == 0}));
      records_.push_back(*documents_[i]->Record());
      bigs_.push_back(documents_[i]->big);
    }
    results_.resize(count);
  }

  // Calls every selector over document i (on the calling thread).
  void CallEverySelector(PluginLibrary& plugin, size_t i) {
    for (int16_t selector : {host::kSelectorParameters, host::kSelectorPrepare, host::kSelectorStart,
                             host::kSelectorContinue, host::kSelectorFinish})
      results_[i].push_back(plugin.Call(selector, documents_[i]->Record()));
    host::AboutRecord about{nullptr};
    results_[i].push_back(plugin.Call(host::kSelectorAbout, &about));
  }

  void ExpectRefusedAndUnchanged(size_t i) const {
    EXPECT_EQ(results_[i], std::vector<int16_t>(6, -108));
    EXPECT_EQ(std::memcmp(documents_[i]->Record(), &records_[i], sizeof(host::FilterRecord)), 0);
    EXPECT_EQ(std::memcmp(&documents_[i]->big, &bigs_[i], sizeof(host::BigDocument)), 0);
    EXPECT_TRUE(documents_[i]->OutputUntouched());
    EXPECT_TRUE(documents_[i]->InputUntouched());
  }

 private:
  std::vector<std::unique_ptr<HostDocument>> documents_;
  std::vector<host::FilterRecord> records_;
  std::vector<host::BigDocument> bigs_;
  std::vector<std::vector<int16_t>> results_;
};

// Share of the area's pixels whose colour differs between two pixel arrays of one layout.
inline double ChangedShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int bytesPerPixel) {
  size_t changed = 0, count = a.size() / size_t(bytesPerPixel);
  for (size_t i = 0; i < count; ++i)
    changed += std::memcmp(&a[i * bytesPerPixel], &b[i * bytesPerPixel], 3) != 0;
  return count ? double(changed) / double(count) : 0;
}

struct SeenBox {
  std::string caption, text;
  long style;
};

inline std::vector<SeenBox> MessageBoxes(const DriverLibrary& driver) {
  std::vector<SeenBox> boxes;
  for (int i = 0; i < driver.MessageBoxCount(); ++i)
    boxes.push_back({driver.MessageBoxCaption(i), driver.MessageBoxText(i), driver.MessageBoxStyle(i)});
  return boxes;
}

inline std::vector<std::string> DialogTitles(const DriverLibrary& driver) {
  std::vector<std::string> titles;
  for (int i = 0; i < driver.DialogCount(); ++i) titles.push_back(driver.DialogTitle(i));
  return titles;
}

// Calls `onStep` before (false) and after (true) the driver's steps while it lives.
class StepObserver {
 public:
  StepObserver(const DriverLibrary& driver, std::function<void(const std::string&, bool)> onStep)
      : driver_(driver), onStep_(std::move(onStep)) {
    driver_.SetStepObserver(&StepObserver::Observe, this);
  }
  ~StepObserver() { driver_.SetStepObserver(nullptr, nullptr); }

 private:
  static void Observe(const char* step, int finished, void* context) {
    static_cast<StepObserver*>(context)->onStep_(step, finished != 0);
  }
  const DriverLibrary& driver_;
  std::function<void(const std::string&, bool)> onStep_;
};

}  // namespace host_test
