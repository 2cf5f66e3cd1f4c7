#include "plugin/host_main_loop.h"

#include <exception>

#include <gtk/gtk.h>

namespace {

struct TLevelCall {
  const std::function<void()>& call;
  bool ran = false;
  std::exception_ptr exception;
};

gboolean RunLevelCall(gpointer data) {
  auto& levelCall = *static_cast<TLevelCall*>(data);
  try {
    levelCall.call();
  } catch (...) {
    levelCall.exception = std::current_exception();
  }
  levelCall.ran = true;
  // Ends this level, whether or not a modal loop inside the call already did.
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

void RunInOwnMainLoopLevel(const std::function<void()>& call) {
  if (gtk_main_level() == 0) {
    call();
    return;
  }
  TLevelCall levelCall{call, false, nullptr};
  g_idle_add_full(G_PRIORITY_HIGH, &RunLevelCall, &levelCall, nullptr);
  // A host source that ends this level before the call has run does not keep it from running.
  while (!levelCall.ran) gtk_main();
  if (levelCall.exception) std::rethrow_exception(levelCall.exception);
}
