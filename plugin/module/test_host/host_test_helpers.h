// Helpers of the test host's tests: the plug-in loaded once per process, the host's calling
// order, and what the dialog driver saw.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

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

// Calls the selectors as an image editor does: parameters, prepare, start, continue, finish.
inline HostOrderResults RunInHostOrder(PluginLibrary& plugin, host::FilterRecord* record) {
  HostOrderResults results{};
  results.parameters = plugin.Call(host::kSelectorParameters, record);
  results.prepare = plugin.Call(host::kSelectorPrepare, record);
  results.start = plugin.Call(host::kSelectorStart, record);
  results.proceed = plugin.Call(host::kSelectorContinue, record);
  results.finish = plugin.Call(host::kSelectorFinish, record);
  return results;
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
