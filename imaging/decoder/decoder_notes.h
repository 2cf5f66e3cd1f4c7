// What the notes FreeImage's decoders give (to the message handler, theirs or passed on from
// OpenEXR and OpenJPEG) tell of the picture, sorted by their text for each format:
// - harmless: the picture the program shows loses nothing (a channel or component it drops
//   anyway, a warning of its library about a file that other decoders read quietly);
// - unreadable: the file holds something FreeImage cannot read, and the picture would lose it
//   (its colour, its only channel), or the decoder gives up on it: refused as image data that
//   cannot be decoded. A decoder that cannot read a file's data fails on it in turn: its later
//   notes follow from this one.
// - damage: the decoders' reports of data that ends early, does not parse or does not agree
//   with itself, and every note not known here.
// A valid file of each harmless note loads in decoder_notes_test.cpp. The notes of the JPEG
// decoder, libjpeg's, are weighed by jpeg_scan_data.h; the TIFF library's, which FreeImage
// never hears here, by tiff_strip_data.h; libpng's, which FreeImage drops, by
// png_data_warnings.h.
#pragma once

#include "imaging/free_image.h"

enum class TDecoderNote { kHarmless, kUnreadable, kDamage };

// What the note a decoder of the format gave tells.
TDecoderNote KindOfDecoderNote(FREE_IMAGE_FORMAT fif, const char* text);
