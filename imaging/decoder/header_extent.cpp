/*
 * Passes every format but OpenEXR unread; an OpenEXR file must pass OpenExrHeaderFits.
 */
#include "imaging/decoder/header_extent.h"

#include "imaging/decoder/pixel_data_extent_checks.h"

bool HeaderFits(FREE_IMAGE_FORMAT fif, TImageFileSource& source) {
  return fif != FIF_EXR || OpenExrHeaderFits(source);
}
