/*
 * Saves the host's SIGPIPE action and G_FILENAME_ENCODING value when constructed and puts them
 * back when destroyed, so it must be built before the toolkit starts and destroyed after.
 */
#include "plugin/host_process_state.h"

#include <cstdlib>

namespace {

constexpr const char* kFilenameEncoding = "G_FILENAME_ENCODING";

std::optional<std::string> ReadVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

THostProcessState::THostProcessState()
    : pipeActionRead(sigaction(SIGPIPE, nullptr, &pipeAction) == 0),
      filenameEncoding(ReadVariable(kFilenameEncoding)) {}

THostProcessState::~THostProcessState() {
  if (pipeActionRead) sigaction(SIGPIPE, &pipeAction, nullptr);
  const std::optional<std::string> encoding = ReadVariable(kFilenameEncoding);
  // Unchanged, including unset both times, means there is nothing to put back.
  if (encoding == filenameEncoding) return;
  // With no host value, encoding must hold a value here because it differs from nullopt, so
  // dereferencing it is defined.
  if (filenameEncoding)
    setenv(kFilenameEncoding, filenameEncoding->c_str(), 1);
  else if (*encoding == "UTF-8" && std::getenv("G_BROKEN_FILENAMES") == nullptr)
    unsetenv(kFilenameEncoding);
}
