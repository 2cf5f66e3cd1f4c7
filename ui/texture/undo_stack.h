// The texture tab's undo stack: the last five states of the texture, each a full copy
// of the texture, of its known-pixel mask (or none) and of the canvas's tiling preview
// flags. It works on the texture and the mask slot the tab borrows from the main
// panel's image-and-mask pair, and owns only its copies.
//
// Rules:
// - -1 <= undoIndex <= undoTop <= 4; an empty stack has both at -1.
// - A slot's images are allocated the first time the slot is used and then reused in
//   place; a slot above undoIndex keeps a redoable state until a push overwrites it.
// - Every operation either completes or changes nothing: a push allocates before it
//   moves anything, a restore that cannot make the pair's mask leaves the texture,
//   the mask and the index as they were.
// - changedSinceState records that the texture or its mask was changed since the
//   state at undoIndex was stored or restored; the owner sets it, a push or a restore
//   clears it.
#pragma once

#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"

struct TUndoSlot {
  TBitmap3U8* undoTexture = nullptr;  // owned, null until first used
  TBitmap1U8* undoMask = nullptr;     // owned; null when the state had no mask
  bool tiledH = false;
  bool tiledV = false;
};

class TUndoStack {
 public:
  static constexpr int32_t kSlotCount = 5;

  TUndoStack() = default;
  ~TUndoStack() { Reset(); }
  TUndoStack(const TUndoStack&) = delete;
  TUndoStack& operator=(const TUndoStack&) = delete;

  // Stores the texture, its mask (may be null) and the tiling flags as the newest
  // state, dropping the states above undoIndex, or the oldest when all five slots are
  // in use. False when memory runs out.
  bool Push(const TBitmap3U8& texture, const TBitmap1U8* mask, bool tiledH, bool tiledV);
  // Step back or forward one state and restore it; false when there is none or the
  // restore failed.
  bool Undo(TBitmap3U8& texture, TBitmap1U8** maskSlot);
  bool Redo(TBitmap3U8& texture, TBitmap1U8** maskSlot);
  // Puts the state at undoIndex back; false when the stack is empty or it failed.
  bool RestoreCurrent(TBitmap3U8& texture, TBitmap1U8** maskSlot);
  // Deletes every copy and empties the stack.
  void Reset();

  bool CanUndo() const { return undoIndex > 0; }
  bool CanRedo() const { return undoIndex < undoTop; }
  // The state at undoIndex; the stack must not be empty.
  const TUndoSlot& Current() const { return slots[undoIndex]; }

  TUndoSlot slots[kSlotCount];
  int32_t undoIndex = -1;
  int32_t undoTop = -1;
  bool changedSinceState = false;

 private:
  // Copies slot s into the texture and the pair's mask (creating or deleting it).
  bool Restore(int32_t s, TBitmap3U8& texture, TBitmap1U8** maskSlot);
};
