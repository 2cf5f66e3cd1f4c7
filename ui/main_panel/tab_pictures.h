#pragma once
// The 16 x 16 pictures of the main panel's two notebook tabs (0 texture, 1 3D material), kept
// as PNG files in the program.

const unsigned char* TabPicturePng(int page);
int TabPicturePngSize(int page);
