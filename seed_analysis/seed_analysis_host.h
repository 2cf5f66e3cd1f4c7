// What the seed analysis needs from the texture tab that owns the seeds: the size of
// the current texture, a busy cursor while it works, and the flag that makes the tab
// rebuild a seed's prepared and scaled images. The tab implements it; tests and the
// benchmark pass a plain stand-in, so the analysis runs without a user interface.
#pragma once

#include <cstdint>

class TSeedAnalysisHost {
 public:
  virtual ~TSeedAnalysisHost() = default;
  virtual void GetTextureSize(uint32_t& width, uint32_t& height) const = 0;
  // Calls nest: every Begin is matched by one End (see TBusyCursorScope).
  virtual void BeginBusyCursor() = 0;
  virtual void EndBusyCursor() = 0;
  virtual void SetRescalePending() = 0;
};

// Shows the host's busy cursor for the lifetime of the scope, whatever path leaves it.
class TBusyCursorScope {
 public:
  explicit TBusyCursorScope(TSeedAnalysisHost& host) : host_(host) { host_.BeginBusyCursor(); }
  ~TBusyCursorScope() { host_.EndBusyCursor(); }
  TBusyCursorScope(const TBusyCursorScope&) = delete;
  TBusyCursorScope& operator=(const TBusyCursorScope&) = delete;

 private:
  TSeedAnalysisHost& host_;
};
