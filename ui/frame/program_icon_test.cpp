/*
 * Checks that the icon loads at 48 by 48, and that the embedded PNG, decoded again from its bytes,
 * keeps an alpha channel that is clear at the corner and opaque along the diagonal.
 */
#include "ui/frame/program_icon.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include "ui/frame/memory_images.h"

namespace {

TEST(ProgramIcon, DecodesToA48PixelQuiltBlockWithTransparentCorners) {
  const wxIcon icon = GetMainAppIcon();
  ASSERT_TRUE(icon.IsOk());
  EXPECT_EQ(icon.GetWidth(), 48);
  EXPECT_EQ(icon.GetHeight(), 48);
  const auto image = LoadImageFromMemory(MainAppIconPng(), MainAppIconPngSize());
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->HasAlpha());
  EXPECT_EQ(image->GetAlpha(0, 0), 0);      // rounded corner
  for (int xy : {6, 24, 41}) EXPECT_EQ(image->GetAlpha(xy, xy), 255);  // the block itself
}

}  // namespace
