// quiltora-pattern-png WIDTH HEIGHT FILE: writes a WIDTH x HEIGHT RGB PNG of 8-pixel diagonal
// bands, for the smoke test of the installed program (sizes ImageMagick's default policy
// refuses). Exit code 1 when the arguments are not two sides of 1 to 65535 and a file name, or
// the file cannot be written.
#include <FreeImage.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const long width = argc == 4 ? std::strtol(argv[1], nullptr, 10) : 0;
  const long height = argc == 4 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (width < 1 || height < 1 || width > 65535 || height > 65535) {
    std::fprintf(stderr, "usage: quiltora-pattern-png WIDTH HEIGHT FILE\n");
    return 1;
  }
  FIBITMAP* image = FreeImage_Allocate(int(width), int(height), 24);
  if (image == nullptr) return 1;
  for (long y = 0; y < height; ++y) {
    BYTE* pixel = FreeImage_GetScanLine(image, int(y));
    for (long x = 0; x < width; ++x, pixel += 3) {
      const BYTE value = (x + y) % 16 < 8 ? 200 : 40;
      pixel[FI_RGBA_RED] = value;
      pixel[FI_RGBA_GREEN] = BYTE(value / 2 + 30);
      pixel[FI_RGBA_BLUE] = 90;
    }
  }
  const bool saved = FreeImage_Save(FIF_PNG, image, argv[3], 0) != 0;
  FreeImage_Unload(image);
  return saved ? 0 : 1;
}
