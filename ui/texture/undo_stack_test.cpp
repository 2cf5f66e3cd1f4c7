/*
 * Tests TUndoStack with an 8 by 6 texture whose red value at pixel (0,0) marks which state is
 * loaded. They cover the oldest state dropping beyond five, redo states dropping on a push, the
 * pair's mask being created and deleted by restores, and RestoreCurrent. They also check that a
 * failed clone changes nothing and that slots are reused by rotation. Failures are forced with
 * UncopyableMask, and the public slots and changedSinceState are written directly to set up cases.
 */
#include "ui/texture/undo_stack.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A mask whose copies cannot be made, as when memory runs out.
class UncopyableMask : public TBitmap1U8 {
 public:
  // Push and Restore clone masks through a TBitmap1U8 reference or pointer, so they reach this
  // override and see the null they treat as a failed allocation.
  TBitmap1U8* Clone(bool) const override { return nullptr; }
};

void Paint(TBitmap3U8& image, int value) {
  image.Fill(value, value / 2, 255 - value);
  // A second pixel differs from the fill, so SameImage checks more than a uniform image, while
  // Marker still reads the fill value.
  image.SetPixel(1, 2, value ^ 0x55, 3, 4);
}

bool SameImage(const TBitmap3U8& a, const TBitmap3U8& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (uint32_t y = 0; y < a.GetHeight(); ++y) {
    // Only width * 3 bytes per row are compared, so any stride padding is ignored.
    if (std::memcmp(a.RowPtr(y), b.RowPtr(y), a.GetWidth() * 3) != 0) return false;
  }
  return true;
}

int Marker(const TBitmap3U8& image) {
  int r, g, b;
  image.GetPixel(0, 0, r, g, b);
  return r;
}

struct Texture {
  Texture() {
    image.Create(8, 6, 255);
    Paint(image, 0);
  }
  // The test owns the pair's mask, which Restore may replace or delete.
  ~Texture() { delete mask; }
  TBitmap3U8 image;
  TBitmap1U8* mask = nullptr;
};

}  // namespace

TEST(UndoStack, SixPushesKeepTheNewestFiveAndStepBackFourTimes) {
  Texture texture;
  TUndoStack stack;
  // The six states carry markers 0, 10, … 50, and the sixth push drops the state with marker 0.
  for (int i = 0; i < 6; ++i) {
    Paint(texture.image, i * 10);
    ASSERT_TRUE(stack.Push(texture.image, nullptr, false, false));
  }
  EXPECT_EQ(stack.undoIndex, 4);
  EXPECT_EQ(stack.undoTop, 4);
  EXPECT_FALSE(stack.CanRedo());
  int undos = 0;
  while (stack.Undo(texture.image, &texture.mask)) {
    ++undos;
    // After k undos the marker is (5 - k) * 10: 40, 30, 20, then 10 at slot 0.
    EXPECT_EQ(Marker(texture.image), (5 - undos) * 10);
  }
  EXPECT_EQ(undos, 4);  // the first state is gone
  EXPECT_FALSE(stack.CanUndo());
  EXPECT_TRUE(stack.Redo(texture.image, &texture.mask));
  // Redo from index 0 loads slot 1, which holds marker 20.
  EXPECT_EQ(Marker(texture.image), 20);
}

TEST(UndoStack, PushAfterUndoDropsTheNewerStates) {
  Texture texture;
  TUndoStack stack;
  for (int i = 0; i < 3; ++i) {
    Paint(texture.image, i * 10);
    ASSERT_TRUE(stack.Push(texture.image, nullptr, false, false));
  }
  ASSERT_TRUE(stack.Undo(texture.image, &texture.mask));
  ASSERT_TRUE(stack.Undo(texture.image, &texture.mask));
  Paint(texture.image, 99);
  // After two undos undoIndex is 0, so this push lands in slot 1 and drops the state in slot 2.
  ASSERT_TRUE(stack.Push(texture.image, nullptr, true, false));
  EXPECT_EQ(stack.undoIndex, 1);
  EXPECT_EQ(stack.undoTop, 1);
  EXPECT_FALSE(stack.CanRedo());
  EXPECT_FALSE(stack.Redo(texture.image, &texture.mask));
  EXPECT_TRUE(stack.Current().tiledH);
}

TEST(UndoStack, RestoringCreatesOrDeletesThePairsMask) {
  Texture texture;
  TUndoStack stack;
  ASSERT_TRUE(stack.Push(texture.image, nullptr, false, true));  // no mask
  texture.mask = new TBitmap1U8;
  texture.mask->Create(8, 6, 255);
  texture.mask->Fill(0);
  texture.mask->At(3, 3) = 255;
  Paint(texture.image, 50);
  ASSERT_TRUE(stack.Push(texture.image, texture.mask, true, true));

  ASSERT_TRUE(stack.Undo(texture.image, &texture.mask));
  // Undoing to a state stored without a mask deletes the pair's mask.
  EXPECT_EQ(texture.mask, nullptr);
  EXPECT_EQ(Marker(texture.image), 0);
  EXPECT_FALSE(stack.Current().tiledH);
  EXPECT_TRUE(stack.Current().tiledV);

  ASSERT_TRUE(stack.Redo(texture.image, &texture.mask));
  // Redo clones the stored mask into a new pair mask.
  ASSERT_NE(texture.mask, nullptr);
  EXPECT_EQ(texture.mask->At(3, 3), 255);
  EXPECT_EQ(texture.mask->At(2, 3), 0);
  EXPECT_EQ(Marker(texture.image), 50);
}

TEST(UndoStack, RestoreCurrentPutsTheTopStateBackByteForByte) {
  Texture texture;
  TUndoStack stack;
  EXPECT_FALSE(stack.RestoreCurrent(texture.image, &texture.mask));
  Paint(texture.image, 77);
  TBitmap3U8 saved;
  saved.Create(8, 6, 255);
  saved.CopyFrom(texture.image);
  ASSERT_TRUE(stack.Push(texture.image, nullptr, false, false));
  Paint(texture.image, 12);
  // The owner's mark of a change is set by hand here, and the restore must clear it.
  stack.changedSinceState = true;
  ASSERT_TRUE(stack.RestoreCurrent(texture.image, &texture.mask));
  EXPECT_TRUE(SameImage(texture.image, saved));
  EXPECT_FALSE(stack.changedSinceState);
  EXPECT_EQ(stack.undoIndex, 0);
}

// A restore that cannot make the pair's mask reports failure and leaves the index,
// the texture and the mask as they were.
TEST(UndoStack, FailedRestoreLeavesTheIndexAndTheTexture) {
  Texture texture;
  TUndoStack stack;
  ASSERT_TRUE(stack.Push(texture.image, nullptr, false, false));
  Paint(texture.image, 40);
  ASSERT_TRUE(stack.Push(texture.image, nullptr, false, false));
  // The first state gets a mask copy that cannot be cloned into the pair.
  auto* uncopyable = new UncopyableMask;
  uncopyable->Create(8, 6, 255);
  // Slot 0 held no mask before, so Undo must now try to clone this one.
  stack.slots[0].undoMask = uncopyable;

  EXPECT_FALSE(stack.Undo(texture.image, &texture.mask));
  EXPECT_EQ(stack.undoIndex, 1);
  // Restore failed at the clone, before touching the mask or texture, so the state with marker 40
  // is still loaded.
  EXPECT_EQ(texture.mask, nullptr);
  EXPECT_EQ(Marker(texture.image), 40);

  // The mask is detached before deletion, so the stack never deletes it a second time.
  stack.slots[0].undoMask = nullptr;
  delete uncopyable;
  ASSERT_TRUE(stack.Undo(texture.image, &texture.mask));
  EXPECT_EQ(stack.undoIndex, 0);
  EXPECT_TRUE(stack.Redo(texture.image, &texture.mask));
  EXPECT_EQ(stack.undoIndex, 1);
}

// A push whose copy cannot be made changes nothing, also when the stack is full and
// the push would have dropped the oldest state.
TEST(UndoStack, FailedPushChangesNothing) {
  Texture texture;
  TUndoStack stack;
  for (int i = 0; i < 5; ++i) {
    Paint(texture.image, i * 10);
    ASSERT_TRUE(stack.Push(texture.image, nullptr, false, false));
  }
  UncopyableMask mask;
  mask.Create(8, 6, 255);
  stack.changedSinceState = true;
  Paint(texture.image, 200);
  // Slot 0, the push target, has no mask, so a clone is needed, and that clone fails.
  EXPECT_FALSE(stack.Push(texture.image, &mask, true, true));
  EXPECT_EQ(stack.undoIndex, 4);
  EXPECT_EQ(stack.undoTop, 4);
  EXPECT_TRUE(stack.changedSinceState);
  for (int i = 0; i < 5; ++i) {
    // The markers still run 0 to 40 in order, which shows no rotation took place.
    EXPECT_EQ(Marker(*stack.slots[i].undoTexture), i * 10);
    EXPECT_EQ(stack.slots[i].undoMask, nullptr);
    EXPECT_FALSE(stack.slots[i].tiledH);
  }
}

TEST(UndoStack, SlotsAreReusedOnceAllFiveExist) {
  Texture texture;
  TUndoStack stack;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(stack.Push(texture.image, nullptr, false, false));
  TBitmap3U8* before[5];
  for (int i = 0; i < 5; ++i) before[i] = stack.slots[i].undoTexture;
  ASSERT_TRUE(stack.Push(texture.image, nullptr, false, false));
  // A sixth push of the same size rotates the existing images and allocates none: slot i gets the
  // former slot i+1 image, and the oldest image moves to slot 4.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(stack.slots[i].undoTexture, before[i + 1]);
  EXPECT_EQ(stack.slots[4].undoTexture, before[0]);
}
