// Host image conversion: one rectangular area of host pixels (any supported image mode, 8 or
// 16 bits per channel, with or without a transparency plane) to 8-bit RGB with the
// transparency in a separate plane of one byte per pixel, and back, through the host's
// colour-space suite; plus the plain row copies that hand the texture back. Row steps are
// byte distances; a host pixel with alpha carries the transparency as its last channel.
#pragma once

#include <cstdint>

#include "imaging/image_mask_pair.h"
#include "plugin/host_interface.h"

// Colour space of the colour-space suite for a host image mode (RGB for unknown modes).
int16_t ImageModeToColorSpace(int32_t mode);
// Bytes of one host pixel; 0 for unsupported modes.
uint32_t ImageModeBytesPerPixel(int32_t mode, bool hasAlpha);
// Bytes of one sample (1 or 2); 0 for unsupported modes.
uint32_t ImageModeBytesPerChannel(int32_t mode);
// Colour channels of a host pixel; 0 for unsupported modes.
uint32_t ImageModeChannelCount(int32_t mode);

// Converts `rowCount` rows of `pixelsPerRow` pixels between two host modes, one of which is
// 8-bit RGB. With `split` the alpha plane receives the source's transparency; without it the
// alpha plane (when given) supplies the destination's. False when the record has no
// colour-space suite or one without a function this conversion calls, a mode is unsupported,
// memory runs out, or a suite function returns an error (the conversion stops there; the rows
// before it are written); the suite is released on every path after it was acquired.
bool ConvertHostImage(uint8_t* destinationRows, int32_t destinationStep, int32_t destinationMode,
                      const uint8_t* sourceRows, int32_t sourceStep, int32_t sourceMode, uint8_t* alphaPlane,
                      int32_t alphaStep, bool split, uint32_t pixelsPerRow, uint32_t rowCount,
                      const host::FilterRecord* record);

// The way back to the host: 8-bit RGB rows, with the alpha plane (when given) merged as the
// transparency, to the host's mode through a buffer of its own, copied to the host's rows only
// when every row converted. False, with nothing written, when ConvertHostImage would fail.
bool ConvertBackToHost(uint8_t* hostRows, int32_t hostStep, int32_t hostMode, const uint8_t* rgbRows,
                       int32_t rgbStep, uint8_t* alphaPlane, int32_t alphaStep, uint32_t pixelsPerRow,
                       uint32_t rowCount, const host::FilterRecord* record);

// Whether ConvertHostImage can take the mode to 8-bit RGB and back with the record's suite
// (acquired and released again), so that a run can be refused before anything is converted.
bool CanConvertHostImage(int32_t mode, const host::FilterRecord* record);

// One row between host pixels (8 bits per channel) and the suite's Color8 records. Packing
// writes the pixels' transparency to `alpha` when given; unpacking takes it from `alpha`.
void PackColor8FromGray(host::Color8* colors, const uint8_t* pixels, uint8_t* alpha, uint32_t count);
void PackColor8FromRgb(host::Color8* colors, const uint8_t* pixels, uint8_t* alpha, uint32_t count);
void PackColor8FromCmyk(host::Color8* colors, const uint8_t* pixels, uint8_t* alpha, uint32_t count);
void UnpackColor8ToGray(uint8_t* pixels, const host::Color8* colors, const uint8_t* alpha, uint32_t count);
void UnpackColor8ToRgb(uint8_t* pixels, const host::Color8* colors, const uint8_t* alpha, uint32_t count);
void UnpackColor8ToCmyk(uint8_t* pixels, const host::Color8* colors, const uint8_t* alpha, uint32_t count);

// Copies rows of pixelsPerRow * 3 bytes; nothing when either side is null or both are the same.
void CopyHostRows(uint32_t pixelsPerRow, uint32_t rowCount, const uint8_t* sourceRows, int32_t sourceStep,
                  uint8_t* destinationRows, int32_t destinationStep);

// Copies the texture's pixels to the destination rows unless they are the texture's own
// memory, then its mask to the alpha destination (when given, not the mask's own memory,
// and rowCount > 0).
void CopyTextureToHostBuffers(const TImageMaskPair& texture, uint32_t pixelsPerRow, uint32_t rowCount,
                              uint8_t* destinationRows, int32_t destinationStep, uint8_t* alphaDestination,
                              int32_t alphaStep);
