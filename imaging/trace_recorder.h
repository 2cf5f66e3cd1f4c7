// Tests only: TraceRecorder collects the engines' debug traces while it lives.
#pragma once

#include <string>

#include "imaging/utilities.h"

class TraceRecorder {
 public:
  TraceRecorder() { SetDebugTraceSink(&Append, this); }
  ~TraceRecorder() { SetDebugTraceSink(nullptr, nullptr); }
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  std::string text;

 private:
  static void Append(const char* line, void* self) { static_cast<TraceRecorder*>(self)->text += line; }
};
