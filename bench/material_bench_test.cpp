// The material benchmark's slider loop, on an engine in process.
#include <gtest/gtest.h>

#include <string>

#include "bench/bench_material.h"
#include "material/material_test_images.h"

namespace {

TEST(MaterialBench, SliderLoopTimesEverySliderAndStopsAtAnUpdateThatMakesNoMap) {
  TBitmap3U8 texture;
  MakeTilingTexture(texture, 48, 40);
  TMaterialEngine engine(nullptr);
  ApplyTabDefaults(engine, 3);
  ASSERT_TRUE(engine.SetSource(texture, 0, 0));
  ASSERT_EQ(engine.Update(0), 15u);
  std::string figures, failed;
  ASSERT_TRUE(TimeSliderUpdates(engine, 2, figures, failed)) << failed;
  for (const TBenchSlider& slider : kBenchSliders)
    EXPECT_NE(figures.find(std::string("\"") + slider.name + "\": "), std::string::npos) << figures;
  // Without its work images every update fails: the first slider is named.
  engine.Clear();
  EXPECT_FALSE(TimeSliderUpdates(engine, 2, figures, failed));
  EXPECT_EQ(failed, "normal_intensity");
}

}  // namespace
