// The checks PixelDataFits (pixel_data_extent.h) chooses from, one a format, in files by
// family: bitmap_extent.cpp (BMP, ICO), run_length_extent.cpp (TGA, PCX, PSD, SGI),
// xpm_extent.cpp, xbm_extent.cpp, exr_extent.cpp (OpenEXR), gif_extent.cpp,
// jpeg2000_extent.cpp (J2K, JP2), iff_extent.cpp, pnm_extent.cpp (PNM, PFM).
// Each answers as PixelDataFits does; OpenExrHeaderFits answers as HeaderFits
// (header_extent.h) does, and OpenExrWindowSize gives declared_pixels.h the size of the
// first part's data window (false where its header cannot be read).
#pragma once

#include <cstdint>

#include "imaging/decoder/image_file_source.h"

bool BitmapDataFits(TImageFileSource& source);
bool IconDataFits(TImageFileSource& source);
bool TargaDataFits(TImageFileSource& source);
bool PcxDataFits(TImageFileSource& source);
bool PhotoshopDataFits(TImageFileSource& source);
bool SgiDataFits(TImageFileSource& source);
bool XpmDataFits(TImageFileSource& source);
bool XbmDataFits(TImageFileSource& source);
bool PnmDataFits(TImageFileSource& source);
bool OpenExrDataFits(TImageFileSource& source);
bool OpenExrHeaderFits(TImageFileSource& source);
bool OpenExrWindowSize(TImageFileSource& source, uint64_t& width, uint64_t& height);
bool GifDataFits(TImageFileSource& source);
bool IffDataFits(TImageFileSource& source);
bool Jpeg2000DataFits(TImageFileSource& source);
bool Jp2DataFits(TImageFileSource& source);
