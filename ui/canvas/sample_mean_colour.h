// Estimate of an image's mean colour from a few pseudo-random pixels, used to pick a grey
// that stands out against the image (outlines, grid lines, handles).
#pragma once

class TBitmap3U8;

// Means of the three channels over 36 to 100 samples (one per 10,000 pixels, clamped);
// the sample positions depend only on the image size. An empty image gives 0, 0, 0.
void SampleMeanColour(const TBitmap3U8& image, int& r, int& g, int& b);
