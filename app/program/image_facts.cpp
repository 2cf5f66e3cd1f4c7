// quiltora-image-facts FILE: prints one line "WIDTH HEIGHT SEAM_H SEAM_V MEAN_R MEAN_G MEAN_B"
// for the smoke test of the installed program.
// SEAM_H is the mean brightness step across the wrap line between the last and the first
// column, divided by the mean step between neighbouring columns inside the image (SEAM_V the
// same for rows): about 1 for a texture that tiles, well above 1 for an edge at the wrap line,
// well below 1 for a blurred one. Exit code 1 when the file cannot be read as an image.
#include <FreeImage.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct TLumaImage {
  int width = 0;
  int height = 0;
  std::vector<double> luma;
  double meanRed = 0, meanGreen = 0, meanBlue = 0;
  double At(int x, int y) const { return luma[static_cast<size_t>(y) * width + x]; }
};

bool Load(const char* path, TLumaImage& image) {
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path);
  if (format == FIF_UNKNOWN) return false;
  FIBITMAP* loaded = FreeImage_Load(format, path, 0);
  if (loaded == nullptr) return false;
  FIBITMAP* rgb = FreeImage_ConvertTo24Bits(loaded);
  FreeImage_Unload(loaded);
  if (rgb == nullptr) return false;
  image.width = static_cast<int>(FreeImage_GetWidth(rgb));
  image.height = static_cast<int>(FreeImage_GetHeight(rgb));
  image.luma.resize(static_cast<size_t>(image.width) * image.height);
  double red = 0, green = 0, blue = 0;
  for (int y = 0; y < image.height; ++y) {
    const BYTE* pixel = FreeImage_GetScanLine(rgb, y);
    for (int x = 0; x < image.width; ++x, pixel += 3) {
      red += pixel[FI_RGBA_RED];
      green += pixel[FI_RGBA_GREEN];
      blue += pixel[FI_RGBA_BLUE];
      image.luma[static_cast<size_t>(y) * image.width + x] =
          0.299 * pixel[FI_RGBA_RED] + 0.587 * pixel[FI_RGBA_GREEN] + 0.114 * pixel[FI_RGBA_BLUE];
    }
  }
  FreeImage_Unload(rgb);
  const double count = static_cast<double>(image.width) * image.height;
  image.meanRed = red / count;
  image.meanGreen = green / count;
  image.meanBlue = blue / count;
  return true;
}

// Mean step across the wrap line over the mean step between neighbouring interior lines;
// `columns` compares columns (the left-right wrap), else rows.
double SeamRatio(const TLumaImage& image, bool columns) {
  const int lines = columns ? image.width : image.height;
  const int length = columns ? image.height : image.width;
  auto value = [&](int line, int along) { return columns ? image.At(line, along) : image.At(along, line); };
  double wrap = 0, inside = 0;
  for (int along = 0; along < length; ++along) {
    wrap += std::abs(value(lines - 1, along) - value(0, along));
    for (int line = 0; line + 1 < lines; ++line) inside += std::abs(value(line + 1, along) - value(line, along));
  }
  wrap /= length;
  inside /= static_cast<double>(length) * (lines - 1);
  return inside > 0 ? wrap / inside : (wrap > 0 ? 1e9 : 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quiltora-image-facts FILE\n");
    return 2;
  }
  TLumaImage image;
  if (!Load(argv[1], image) || image.width < 2 || image.height < 2) {
    std::fprintf(stderr, "quiltora-image-facts: cannot read %s as an image\n", argv[1]);
    return 1;
  }
  std::printf("%d %d %.3f %.3f %.1f %.1f %.1f\n", image.width, image.height, SeamRatio(image, true),
              SeamRatio(image, false), image.meanRed, image.meanGreen, image.meanBlue);
  return 0;
}
