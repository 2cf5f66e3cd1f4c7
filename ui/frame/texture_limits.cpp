/*
 * Formats the messages for a requested texture side below the minimum or above the maximum. Each
 * limit is inserted twice, once as the width and once as the height.
 */
#include "ui/frame/texture_limits.h"

wxString TextureTooSmallText() {
  // %u matches the uint32_t limits, and the blank line between paragraphs is written as a newline,
  // a space and a newline.
  return wxString::Format(
      "Quiltora can only generate texture areas with a size of at least %ux%u pixels.\n \n"
      "If you're generating into a selection area and the image is larger than this minimum size, \n"
      "please increase the size of the selection area and Quiltora again.\n"
      "Otherwise if the entire image is smaller, please generate at this minimum size \n"
      "or larger and then scale-down the result image.",
      kMinTextureSide, kMinTextureSide);
}

wxString TextureTooBigText() {
  return wxString::Format("Quiltora can only generate texture areas up to %ux%u pixels.", kMaxTextureSide,
                          kMaxTextureSide);
}
