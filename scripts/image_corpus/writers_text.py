"""PNM (PBM, PGM and PPM, plain and raw, largest values from 1 to 65535), PFM (grey and colour,
both byte orders), XPM and XBM files: netpbm, ImageMagick, GraphicsMagick, PIL, OpenCV, libvips
and ffmpeg."""
from corpus_jobs import each, table
from tools import IM, GM, VIPS, FFMPEG, IMAGE

MAXVALS = (1, 3, 15, 100, 255, 256, 1000, 4095, 65535)


def jobs():
    j = []
    for maxval in MAXVALS:
        j += each("rgb", "pnm", "netpbm", f"raw_max{maxval}", "ppm", f"pamdepth {maxval} {{src}}.ppm > @OUT@")
        j += each("grey", "pnm", "netpbm", f"raw_max{maxval}", "pgm", f"pamdepth {maxval} {{src}}.pgm > @OUT@")
        j += each("rgb", "pnm", "netpbm", f"plain_max{maxval}", "ppm", f"pamdepth {maxval} {{src}}.ppm | pnmtoplainpnm > @OUT@")
        j += each("grey", "pnm", "netpbm", f"plain_max{maxval}", "pgm", f"pamdepth {maxval} {{src}}.pgm | pnmtoplainpnm > @OUT@")
    j += each("rgb16", "pnm", "netpbm", "raw", "ppm", "cat {src}.ppm > @OUT@")
    j += each("grey16", "pnm", "netpbm", "plain", "pgm", "pnmtoplainpnm {src}.pgm > @OUT@")
    j += each("bilevel", "pnm", "netpbm", "raw", "pbm", "pamtopnm {src}.pbm > @OUT@")
    j += each("bilevel", "pnm", "netpbm", "plain", "pbm", "pnmtoplainpnm {src}.pbm > @OUT@")
    j += each("large_grey", "pnm", "netpbm", "raw", "pgm", "cat {src}.pgm > @OUT@")
    j += table("rgb", "pnm", "imagemagick", "ppm", {"raw": "", "plain": "-compress None"}, f"{IM} {{src}}.png -strip {{options}} ppm:@OUT@")
    j += table("grey", "pnm", "imagemagick", "pgm", {"raw": "", "plain": "-compress None"}, f"{IM} {{src}}.png -strip {{options}} pgm:@OUT@")
    j += table("bilevel", "pnm", "imagemagick", "pbm", {"raw": "", "plain": "-compress None"}, f"{IM} {{src}}.png -strip {{options}} pbm:@OUT@")
    j += table("rgb16", "pnm", "imagemagick", "ppm", {"raw": "", "plain": "-compress None"}, f"{IM} {{src}}.png -strip {{options}} ppm:@OUT@")
    j += each("rgb", "pnm", "graphicsmagick", "raw", "ppm", f"{GM} {{src}}.png -strip ppm:@OUT@")
    j += each("grey", "pnm", "graphicsmagick", "plain", "pgm", f"{GM} {{src}}.png -strip -compress None pgm:@OUT@")
    for kind, mode, ext in (("rgb", "RGB", "ppm"), ("grey", "L", "pgm"), ("bilevel", "1", "pbm")):
        j += each(kind, "pnm", "pil", "raw", ext, f"Image.open('{{src}}.png').convert('{mode}').save(OUT, 'PPM')", True)
    for variant, binary in {"binary": 1, "ascii": 0}.items():
        j += each("rgb", "pnm", "opencv", variant, "ppm",
                  f"assert cv2.imwrite(OUT, cv2.imread('{{src}}.png'), [cv2.IMWRITE_PXM_BINARY, {binary}])", True)
        j += each("grey16", "pnm", "opencv", variant, "pgm",
                  f"assert cv2.imwrite(OUT, cv2.imread('{{src}}.png', cv2.IMREAD_UNCHANGED), [cv2.IMWRITE_PXM_BINARY, {binary}])", True)
    j += each("bilevel", "pnm", "opencv", "pbm", "pbm",
              "assert cv2.imwrite(OUT, cv2.imread('{src}.png', cv2.IMREAD_GRAYSCALE), [cv2.IMWRITE_PXM_BINARY, 1])", True)
    for variant, (pixels, ext) in {"ppm": ("rgb24", "ppm"), "ppm16": ("rgb48be", "ppm"), "pgm": ("gray", "pgm"),
                                   "pgm16": ("gray16be", "pgm"), "pbm": ("monob", "pbm")}.items():
        j += each("rgb", "pnm", "ffmpeg", variant, ext, f"{FFMPEG} -i {{src}}.png -pix_fmt {pixels} {IMAGE} @OUT@")
    j += each("rgb", "pnm", "vips", "ppm", "ppm", f"{VIPS} ppmsave {{src}}.png @OUT@ --strip")
    j += each("grey", "pnm", "vips", "ascii", "pgm", f"{VIPS} ppmsave {{src}}.png @OUT@ --strip --ascii")

    for kind in ("float", "floatgrey"):
        j += each(kind, "pfm", "imagemagick", "pfm", "pfm", f"{IM} {{src}}.pfm -strip pfm:@OUT@")
        j += each(kind, "pfm", "opencv", "pfm", "pfm", "assert cv2.imwrite(OUT, cv2.imread('{src}.tif', cv2.IMREAD_UNCHANGED))", True)
        j += each(kind, "pfm", "vips", "pfm", "pfm", f"{VIPS} copy {{src}}.tif @OUT@")
    for variant, pixels in {"colour_le": "gbrpf32le", "colour_be": "gbrpf32be"}.items():
        j += each("float", "pfm", "ffmpeg", variant, "pfm", f"{FFMPEG} -i {{src}}.exr -pix_fmt {pixels} {IMAGE} @OUT@")
    for variant, pixels in {"grey_le": "grayf32le", "grey_be": "grayf32be"}.items():
        j += each("floatgrey", "pfm", "ffmpeg", variant, "pfm", f"{FFMPEG} -i {{src}}.exr -pix_fmt {pixels} {IMAGE} @OUT@")
    j += each("rgb", "pfm", "imagemagick", "from8", "pfm", f"{IM} {{src}}.png -strip pfm:@OUT@")
    j += each("rgb", "pfm", "netpbm", "from8", "pfm", "pamtopfm {src}.ppm > @OUT@")
    for kind, ext in (("rgb16", "ppm"), ("grey16", "pgm")):
        j += each(kind, "pfm", "netpbm", "big_endian", "pfm", f"pamtopfm -endian=big {{src}}.{ext} > @OUT@")
        j += each(kind, "pfm", "netpbm", "little_endian", "pfm", f"pamtopfm -endian=little {{src}}.{ext} > @OUT@")

    j += table("rgb", "xpm", "imagemagick", "xpm", {"c16": "-colors 16", "c256": "-colors 256", "c300": "-colors 300", "all": ""}, f"{IM} {{src}}.png -strip {{options}} xpm:@OUT@")
    j += each("rgba", "xpm", "imagemagick", "transparent", "xpm", f"{IM} {{src}}.png -strip -colors 64 xpm:@OUT@")
    j += each("rgb", "xpm", "imagemagick", "picon", "xpm", f"{IM} {{src}}.png -strip picon:@OUT@")
    j += each("rgb", "xpm", "graphicsmagick", "c64", "xpm", f"{GM} {{src}}.png -strip -colors 64 xpm:@OUT@")
    j += each("rgb", "xpm", "netpbm", "c256", "xpm", "pnmquant 256 {src}.ppm 2>/dev/null | ppmtoxpm -name corpus > @OUT@")
    j += each("rgb", "xpm", "netpbm", "hexonly", "xpm", "pnmquant 64 {src}.ppm 2>/dev/null | ppmtoxpm -hexonly > @OUT@")
    j += each("grey", "xpm", "netpbm", "grey", "xpm", "ppmtoxpm {src}.pgm > @OUT@")

    j += each("bilevel", "xbm", "imagemagick", "xbm", "xbm", f"{IM} {{src}}.png -strip xbm:@OUT@")
    j += each("grey", "xbm", "imagemagick", "dithered", "xbm", f"{IM} {{src}}.png -strip xbm:@OUT@")
    j += each("bilevel", "xbm", "graphicsmagick", "xbm", "xbm", f"{GM} {{src}}.png -strip xbm:@OUT@")
    j += each("bilevel", "xbm", "netpbm", "x11", "xbm", "pbmtoxbm -x11 {src}.pbm > @OUT@")
    j += each("bilevel", "xbm", "netpbm", "x10", "xbm", "pbmtoxbm -x10 {src}.pbm > @OUT@")
    j += each("bilevel", "xbm", "pil", "xbm", "xbm", "Image.open('{src}.png').convert('1').save(OUT, 'XBM')", True)
    j += each("bilevel", "xbm", "ffmpeg", "xbm", "xbm", f"{FFMPEG} -i {{src}}.png -pix_fmt monow {IMAGE} @OUT@")
    return j
