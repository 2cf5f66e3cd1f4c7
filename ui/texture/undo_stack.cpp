/*
 * Implements TUndoStack over five fixed slots that are shifted rather than wrapped: a push into a
 * full stack moves the oldest slot to the end and reuses its images. Push and Restore each make
 * any copy they need before freeing or moving anything, so a failed allocation returns false with
 * the stack and the pair unchanged. Undo and Redo change undoIndex only after Restore succeeds.
 */
#include "ui/texture/undo_stack.h"

namespace {

bool SameSize(const TBitmap3& a, const TBitmap3& b) {
  // Textures also compare stride, so equal width and height with a different stride still gets a
  // fresh clone. Masks compare only width and height.
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetStride() == b.GetStride();
}

bool SameSize(const TBitmap1U8& a, const TBitmap1U8& b) {
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

}  // namespace

bool TUndoStack::Push(const TBitmap3U8& texture, const TBitmap1U8* mask, bool tiledH, bool tiledV) {
  // At undoIndex 4 the target is slot 0, the oldest, which is rotated to the end below. Otherwise
  // the target is the slot above undoIndex, whose images are reused even if it held a redo state.
  const bool full = undoIndex + 1 >= kSlotCount;
  TUndoSlot& target = slots[full ? 0 : undoIndex + 1];

  // Make every copy the slot lacks before anything moves.
  TBitmap3U8* newTexture = nullptr;
  if (target.undoTexture == nullptr || !SameSize(*target.undoTexture, texture)) {
    newTexture = static_cast<TBitmap3U8*>(texture.Clone(false));
    if (newTexture == nullptr) return false;
  }
  TBitmap1U8* newMask = nullptr;
  if (mask != nullptr && (target.undoMask == nullptr || !SameSize(*target.undoMask, *mask))) {
    newMask = mask->Clone(false);
    if (newMask == nullptr) {
      delete newTexture;
      return false;
    }
  }
  if (newTexture != nullptr) {
    delete target.undoTexture;
    target.undoTexture = newTexture;
  }
  // With no mask, the slot's old mask is deleted and nulled. With a new clone, it replaces the old
  // one. Otherwise the kept same-size mask is overwritten below.
  if (mask == nullptr || newMask != nullptr) {
    delete target.undoMask;
    target.undoMask = newMask;
  }

  if (full) {
    // The oldest state's slot becomes the newest.
    const TUndoSlot reused = slots[0];
    // The slot is copied by pointer, so ownership moves without allocation. At undoIndex 4, slots
    // 1..4 move to 0..3, the old slot 0 goes to 4, and undoIndex stays 4.
    for (int32_t i = 1; i < kSlotCount; ++i) slots[i - 1] = slots[i];
    slots[kSlotCount - 1] = reused;
    undoIndex = kSlotCount - 1;
  } else {
    ++undoIndex;
  }
  // Lowering undoTop to the new state drops any redo states above it.
  undoTop = undoIndex;

  TUndoSlot& slot = slots[undoIndex];
  slot.tiledH = tiledH;
  slot.tiledV = tiledV;
  slot.undoTexture->CopyFrom(texture);
  if (mask != nullptr) slot.undoMask->CopyPixels(*mask);
  changedSinceState = false;
  return true;
}

bool TUndoStack::Restore(int32_t s, TBitmap3U8& texture, TBitmap1U8** maskSlot) {
  const TUndoSlot& slot = slots[s];
  if (slot.undoMask != nullptr) {
    // The pair's mask is reused when its size matches. Otherwise a clone is made first, and the
    // old mask is deleted only after the clone succeeds.
    if (*maskSlot == nullptr || !SameSize(**maskSlot, *slot.undoMask)) {
      TBitmap1U8* mask = slot.undoMask->Clone(false);
      if (mask == nullptr) return false;
      delete *maskSlot;
      *maskSlot = mask;
    }
    (*maskSlot)->CopyPixels(*slot.undoMask);
  } else {
    // The state had no mask, so the pair loses its mask.
    delete *maskSlot;
    *maskSlot = nullptr;
  }
  // The texture is copied last, after the only step that can fail.
  texture.CopyFrom(*slot.undoTexture);
  changedSinceState = false;
  return true;
}

bool TUndoStack::Undo(TBitmap3U8& texture, TBitmap1U8** maskSlot) {
  // Slot 0 holds the base state, so undo needs undoIndex of at least 1.
  if (undoIndex < 1 || !Restore(undoIndex - 1, texture, maskSlot)) return false;
  --undoIndex;
  return true;
}

bool TUndoStack::Redo(TBitmap3U8& texture, TBitmap1U8** maskSlot) {
  if (undoIndex >= undoTop || !Restore(undoIndex + 1, texture, maskSlot)) return false;
  ++undoIndex;
  return true;
}

bool TUndoStack::RestoreCurrent(TBitmap3U8& texture, TBitmap1U8** maskSlot) {
  return undoIndex >= 0 && Restore(undoIndex, texture, maskSlot);
}

void TUndoStack::Reset() {
  for (TUndoSlot& slot : slots) {
    delete slot.undoTexture;
    delete slot.undoMask;
    // Reset nulls every pointer, so the destructor's own Reset never deletes a copy twice.
    slot = TUndoSlot();
  }
  undoIndex = -1;
  undoTop = -1;
  changedSinceState = false;
}
