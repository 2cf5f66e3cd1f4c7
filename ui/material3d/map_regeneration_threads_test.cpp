// TMapRegeneration: an update on its own thread makes the maps an update on the caller's thread
// makes, tells its end from that thread, and no second update starts while one runs.
#include "ui/material3d/map_regeneration.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "material/material_engine.h"
#include "material/material_test_images.h"
#include "synthesis/processing_context.h"

namespace {

// Rows are compared one at a time over width * pixelBytes bytes, so any row padding is ignored.
template <class Image>
bool SameBytes(const Image& a, const Image& b, size_t pixelBytes) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (uint32_t y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.RowPtr(static_cast<int>(y)), b.RowPtr(static_cast<int>(y)), a.GetWidth() * pixelBytes) != 0)
      return false;
  return true;
}

TEST(MapRegeneration, UpdateOnItsThreadMakesTheMapsOfOneMadeHere) {
  TProcessingContext context;
  TBitmap3U8 texture;
  MakeTilingTexture(texture, 96, 64);
  // Both engines get the same context, source and settings, so their updates should produce
  // identical bytes.
  TMaterialEngine here(&context), there(&context);
  for (TMaterialEngine* engine : {&here, &there}) {
    ASSERT_TRUE(engine->SetSource(texture, 0, 0));
    engine->SetTiling(true, false);
    engine->SetLightingEqualization(0.3f);
  }

  // The update waits at its start until the test lets it go.
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  // The hold blocks the update's thread until released is set, which keeps IsRunning true while
  // the second Start is tried.
  const auto previousHold = SetMapUpdateHold([&] {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return released; });
  });
  std::thread::id toldFrom;
  {
    TMapRegeneration regeneration(there);
    ASSERT_TRUE(regeneration.Start([&] { toldFrom = std::this_thread::get_id(); }));
    EXPECT_TRUE(regeneration.IsRunning());
    EXPECT_FALSE(regeneration.Start(nullptr)) << "a second update while one runs";
    {
      // released is set under the mutex so the waiting thread cannot miss the change between its
      // check and its wait.
      const std::lock_guard<std::mutex> lock(mutex);
      released = true;
    }
    changed.notify_all();
    // Finish joins the released thread and returns the same bits that Update(0) returns on the
    // test's own thread.
    EXPECT_EQ(regeneration.Finish(), 15u);
    EXPECT_FALSE(regeneration.IsRunning());
    EXPECT_EQ(regeneration.Finish(), 0u) << "nothing runs";
  }
  // Restoring the previous hold leaves later updates unblocked.
  SetMapUpdateHold(previousHold);
  EXPECT_NE(toldFrom, std::thread::id());
  // The callback ran on a thread that was neither unset nor the test's own.
  EXPECT_NE(toldFrom, std::this_thread::get_id());

  // The same update run here must produce the same four maps byte for byte.
  ASSERT_EQ(here.Update(0), 15u);
  EXPECT_TRUE(SameBytes(there.GetNormalMap(), here.GetNormalMap(), 3));
  EXPECT_TRUE(SameBytes(there.GetDisplacementMap(), here.GetDisplacementMap(), 1));
  EXPECT_TRUE(SameBytes(there.GetSpecularMap(), here.GetSpecularMap(), 3));
  EXPECT_TRUE(SameBytes(there.GetDiffuseMap(), here.GetDiffuseMap(), 3));
}

}  // namespace
