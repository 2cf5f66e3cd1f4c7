// The about dialog's picture (170 x 39), kept as PNG bytes in the program.
#pragma once

const unsigned char* AboutPicturePng();
int AboutPicturePngSize();
