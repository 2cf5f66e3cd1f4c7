// What the toolkit's start changes in the host's process, put back where it can be. A
// THostProcessState made before the start reads the host's state; when it goes, after the
// start, SIGPIPE gets back the host's disposition (GTK's start ignores it for the whole
// process), and G_FILENAME_ENCODING, which the toolkit sets to the file-name encoding it chose
// when the host has none, is taken out again when it only repeats GLib's own default (UTF-8
// names, no G_BROKEN_FILENAMES). Another value tells GLib the locale's encoding that the toolkit
// uses for file names, so it stays.
#pragma once

#include <signal.h>

#include <optional>
#include <string>

class THostProcessState {
 public:
  THostProcessState();
  ~THostProcessState();
  THostProcessState(const THostProcessState&) = delete;
  THostProcessState& operator=(const THostProcessState&) = delete;

 private:
  struct sigaction pipeAction {};
  bool pipeActionRead = false;
  std::optional<std::string> filenameEncoding;  // the host's value, if any
};
