"""PSD and PSB files (grey, RGB, RGBA, CMYK, indexed and bitmap; 8, 16 and 32 bits; run-length
and raw; one to three layers): ImageMagick, the one writer of the format here."""
from corpus_jobs import each, table
from tools import IM

MODES = {"rgb": "", "grey": "-type Grayscale", "cmyk": "-colorspace CMYK", "indexed": "-type Palette",
         "indexed16": "-colors 16 -type Palette", "bitmap": "-monochrome"}
DEPTHS = {"8": "-depth 8", "16": "-depth 16", "32": "-define quantum:format=floating-point -depth 32"}
CODINGS = {"rle": "-compress RLE", "raw": "-compress None"}


def jobs():
    j = []
    for mode, mode_options in MODES.items():
        for depth, depth_options in DEPTHS.items():
            if depth != "8" and mode in ("indexed", "indexed16", "bitmap"):
                continue
            for coding, coding_options in CODINGS.items():
                options = f"{mode_options} {depth_options} {coding_options}"
                j += each("rgb", "psd", "imagemagick", f"{mode}_{depth}_{coding}", "psd", f"{IM} {{src}}.png -strip {options} psd:@OUT@")
    for depth, depth_options in DEPTHS.items():
        for coding, coding_options in CODINGS.items():
            j += each("rgba", "psd", "imagemagick", f"rgba_{depth}_{coding}", "psd",
                      f"{IM} {{src}}.png -strip {depth_options} {coding_options} psd:@OUT@")
    # Layers: the merged picture, then the layers (the second one moved and shrunk).
    for coding, coding_options in CODINGS.items():
        j += each("rgb", "psd", "imagemagick", f"layers2_{coding}", "psd",
                  f"{IM} {{src}}.png -strip \\( +clone \\) \\( -clone 0 -flop \\) {coding_options} psd:@OUT@")
        j += each("rgba", "psd", "imagemagick", f"layers2_{coding}", "psd",
                  f"{IM} {{src}}.png -strip \\( +clone \\) \\( -clone 0 -negate -resize 50% -repage +3+2 \\) {coding_options} psd:@OUT@")
    j += each("grey", "psd", "imagemagick", "grey_8_rle", "psd", f"{IM} {{src}}.png -strip -compress RLE psd:@OUT@")
    j += each("grey16", "psd", "imagemagick", "grey_16_raw", "psd", f"{IM} {{src}}.png -strip -compress None psd:@OUT@")
    j += each("rgb16", "psd", "imagemagick", "rgb_16_rle", "psd", f"{IM} {{src}}.png -strip -compress RLE psd:@OUT@")
    j += each("rgb", "psd", "imagemagick", "psb_rle", "psb", f"{IM} {{src}}.png -strip -compress RLE psb:@OUT@")
    j += each("rgba", "psd", "imagemagick", "psb_raw", "psb", f"{IM} {{src}}.png -strip -compress None psb:@OUT@")
    j += each("large_rgb", "psd", "imagemagick", "rgb_8_rle", "psd", f"{IM} {{src}}.png -strip -compress RLE psd:@OUT@")
    return j
