"""TIFF files: every compression the TIFF tools offer (none, LZW with and without predictor,
deflate, PackBits, JPEG, LZMA, Zstandard, WebP, CCITT G3/G4 and JBIG for bilevel, SGI LogLuv
and LERC), in strips and tiles, planes together and apart, both byte orders, FillOrder 2 and
BigTIFF, over 1-bit to 32-bit samples (integer and float), grey, RGB, RGBA, CMYK, palette,
YCbCr and CIELab: libtiff's tiffcp, raw2tiff and ppm2tiff, ImageMagick, GraphicsMagick, PIL,
OpenCV, libvips, netpbm and ffmpeg."""
from corpus_jobs import each, table
from tools import IM, GM, VIPS, FFMPEG, IMAGE

GM_TIFF = f"n=$(basename @OUT@) && {GM}"

LAYOUTS = {"strips8": "-r 8", "strip1": "-r 1", "tiles16": "-t -w 16 -l 16", "tiles64x32": "-t -w 64 -l 32",
           "planes": "-p separate -r 16", "planes_tiles": "-p separate -t -w 32 -l 32"}
ONE_PLANE = ("strips8", "strip1", "tiles16", "tiles64x32")

# The compressions tried on each kind of picture, and the layouts they are written in.
TIFFCP = {
    "rgb": (["none", "lzw", "lzw:2", "zip", "zip:2", "packbits", "jpeg:75", "lzma", "zstd", "webp"],
            ("strips8", "tiles16", "planes")),
    "grey": (["none", "lzw", "lzw:2", "zip", "zip:2", "packbits", "jpeg:80", "lzma", "zstd"], ("strips8", "strip1", "tiles16")),
    "rgba": (["none", "lzw:2", "zip", "packbits", "jpeg:90", "webp"], ("strips8", "tiles64x32", "planes")),
    "bilevel": (["none", "lzw", "zip", "packbits", "g3", "g3:2d", "g3:1d:fill", "g4", "jbig"], ("strips8", "tiles16")),
    "rgb16": (["none", "lzw:2", "zip:2", "zip", "packbits", "zstd"], ("strips8", "tiles16", "planes")),
    "grey16": (["none", "lzw:2", "zip", "lzma"], ("strips8", "tiles64x32")),
    "float": (["none", "lzw:3", "zip:3", "zip", "lzma", "sgilog"], ("strips8", "tiles16", "planes_tiles")),
    "floatgrey": (["none", "zip:3", "lzw", "lerc"], ("strips8", "tiles16")),
}


def _tiffcp():
    j = []
    for kind, (compressions, layouts) in TIFFCP.items():
        for compression in compressions:
            for layout in layouts:
                # tiffcp writes these, but no reader (not even libtiff's own) reads them back.
                if (layout.startswith("planes") and compression.startswith(("jpeg", "webp"))) or \
                        (compression == "jbig" and layout.startswith("tiles")):
                    continue
                variant = f"{compression.replace(':', '-')}_{layout}"
                j += each(kind, "tiff", "tiffcp", variant, "tif",
                          f"tiffcp -c {compression} {LAYOUTS[layout]} {{src}}.tif @OUT@")
    for suffix in ("palette", "cmyk"):
        for compression in ["none", "lzw", "zip", "packbits"] + (["jpeg:90"] if suffix == "cmyk" else []):
            for layout in ("strips8", "tiles16") + (("planes",) if suffix == "cmyk" else ()):
                j += each("rgb", "tiff", "tiffcp", f"{suffix}_{compression.replace(':', '-')}_{layout}", "tif",
                          f"tiffcp -c {compression} {LAYOUTS[layout]} {{src}}_{suffix}.tif @OUT@")
    # Byte orders, FillOrder 2 and BigTIFF over a few codings.
    for kind in ("rgb", "grey16", "float", "bilevel"):
        for compression in ("none", "lzw:2" if kind != "bilevel" else "g4"):
            name = compression.replace(":", "-")
            j += each(kind, "tiff", "tiffcp", f"big_endian_{name}", "tif", f"tiffcp -B -c {compression} -r 8 {{src}}.tif @OUT@")
            j += each(kind, "tiff", "tiffcp", f"little_endian_{name}", "tif", f"tiffcp -L -c {compression} -r 8 {{src}}.tif @OUT@")
            j += each(kind, "tiff", "tiffcp", f"bigtiff_{name}", "tif", f"tiffcp -8 -c {compression} -r 8 {{src}}.tif @OUT@")
    for kind, compressions in {"bilevel": ("none", "g3", "g4", "packbits"), "grey": ("none", "lzw"), "rgb": ("none",)}.items():
        for compression in compressions:
            j += each(kind, "tiff", "tiffcp", f"fillorder2_{compression}", "tif",
                      f"tiffcp -f lsb2msb -c {compression} -r 8 {{src}}.tif @OUT@")
    j += each("large_rgb", "tiff", "tiffcp", "lzw_tiles256", "tif", "tiffcp -c lzw:2 -t -w 256 -l 256 {src}.tif @OUT@")
    j += each("large_rgb", "tiff", "tiffcp", "jpeg_strips", "tif", "tiffcp -c jpeg:85 -r 64 {src}.tif @OUT@")
    j += each("large_grey", "tiff", "tiffcp", "none", "tif", "tiffcp -c none {src}.tif @OUT@")
    j += each("large_grey", "tiff", "tiffcp", "zip_bigtiff", "tif", "tiffcp -8 -c zip {src}.tif @OUT@")
    # Two pages (the first is the one loaded).
    j += each("rgb", "tiff", "tiffcp", "two_pages", "tif", "tiffcp -c lzw {src}.tif {src}_palette.tif @OUT@")
    return j


def _libtiff_tools():
    j = []
    j += table("rgb", "tiff", "ppm2tiff", "tif", {"none": "-c none", "lzw": "-c lzw -r 4", "jpeg": "-c jpeg:80 -r 16", "packbits": "-c packbits"}, f"ppm2tiff {{options}} {{src}}.ppm @OUT@")
    j += each("grey", "tiff", "ppm2tiff", "grey", "tif", "ppm2tiff -c zip {src}.pgm @OUT@")
    j += each("bilevel", "tiff", "ppm2tiff", "mono", "tif", "ppm2tiff -c g4 {src}.pbm @OUT@")
    # raw2tiff: a plain file's samples (its header cut off) declared as other photometric
    # interpretations and sample types: kind, file, bytes a pixel, raw2tiff's options.
    raw = {"cielab": ("rgb", "ppm", 3, "-p cielab -d byte -b 3"),
           "cmyk": ("rgba", "pam", 4, "-p cmyk -d byte -b 4"),
           "miniswhite": ("grey", "pgm", 1, "-p miniswhite -d byte -b 1"),
           "short_big_endian": ("grey16", "pgm", 2, "-p minisblack -d short -b 1 -M"),
           "float_little_endian": ("floatgrey", "pfm", 4, "-p minisblack -d float -b 1 -L")}
    for variant, (kind, ext, size, options) in raw.items():
        j += each(kind, "tiff", "raw2tiff", variant, "tif",
                  f"tail -c $(({{w}} * {{h}} * {size})) {{src}}.{ext} > @OUT@.raw && "
                  f"raw2tiff -w {{w}} -l {{h}} {options} -c lzw @OUT@.raw @OUT@; rc=$?; rm -f @OUT@.raw; exit $rc")
    return j


def _magick():
    j = []
    im = {"none": "-compress None", "lzw": "-compress LZW", "zip": "-compress Zip", "jpeg": "-compress JPEG -quality 80",
          "packbits": "-compress RLE", "lzma": "-compress LZMA", "zstd": "-compress Zstd",
          "lzw_predictor": "-compress LZW -define tiff:predictor=2", "rows1": "-compress None -define tiff:rows-per-strip=1",
          "tiles32": "-compress Zip -define tiff:tile-geometry=32x32", "msb": "-compress None -endian MSB",
          "lsb": "-compress LZW -endian LSB", "planes": "-compress Zip -interlace Plane",
          "cmyk": "-colorspace CMYK -compress LZW", "lab": "-colorspace Lab -compress None",
          "ycbcr_jpeg": "-compress JPEG -define tiff:photometric=ycbcr", "palette": "-type Palette -compress LZW",
          "float32": "-define quantum:format=floating-point -depth 32 -compress Zip",
          "half16": "-define quantum:format=floating-point -depth 16 -compress None",
          "double64": "-define quantum:format=floating-point -depth 64 -compress None",
          "depth16": "-depth 16 -compress Zip", "tiff64": "-compress LZW TIFF64:"}
    for variant, options in im.items():
        target = "" if options.endswith(":") else "tiff:"
        j += each("rgb", "tiff", "imagemagick", variant, "tif", f"{IM} {{src}}.png -strip {options} {target}@OUT@".replace(": @", ":@"))
    grey = {"depth1": "-depth 1 -compress None", "depth2": "-depth 2 -compress LZW", "depth4": "-depth 4 -compress Zip",
            "depth8": "-compress None", "group4": "-monochrome -compress Group4", "fax": "-monochrome -compress Fax",
            "float32": "-define quantum:format=floating-point -depth 32 -compress None",
            "miniswhite": "-define tiff:photometric=min-is-white -compress LZW"}
    j += table("grey", "tiff", "imagemagick", "tif", grey, f"{IM} {{src}}.png -strip -type Grayscale {{options}} tiff:@OUT@")
    alpha = {"unassociated": "-define tiff:alpha=unassociated -compress LZW",
             "associated": "-define tiff:alpha=associated -compress Zip", "depth16": "-depth 16 -compress None",
             "float32": "-define quantum:format=floating-point -depth 32 -compress Zip", "grey_alpha": "-colorspace Gray -compress LZW"}
    j += table("rgba", "tiff", "imagemagick", "tif", alpha, f"{IM} {{src}}.png -strip {{options}} tiff:@OUT@")
    j += each("float", "tiff", "imagemagick", "float32", "tif",
              f"{IM} {{src}}.pfm -strip -define quantum:format=floating-point -depth 32 -compress Zip tiff:@OUT@")
    j += each("float", "tiff", "imagemagick", "half16", "tif",
              f"{IM} {{src}}.pfm -strip -define quantum:format=floating-point -depth 16 -compress None tiff:@OUT@")

    gm = {"none": "-compress None", "lzw": "-compress LZW", "zip": "-compress Zip", "jpeg": "-compress JPEG",
          "packbits": "-compress RLE", "planes": "-interlace Plane -compress LZW", "cmyk": "-colorspace CMYK -compress None",
          "depth16": "-depth 16 -compress Zip"}
    # Written under the file's own name, then moved: GraphicsMagick puts the path it writes in the TIFF.
    j += table("rgb", "tiff", "graphicsmagick", "tif", gm, f"{GM_TIFF} {{src}}.png -strip {{options}} tiff:$n && mv $n @OUT@")
    j += each("bilevel", "tiff", "graphicsmagick", "group4", "tif", f"{GM_TIFF} {{src}}.png -strip -compress Group4 tiff:$n && mv $n @OUT@")
    j += each("grey16", "tiff", "graphicsmagick", "grey16", "tif", f"{GM_TIFF} {{src}}.png -strip -compress LZW tiff:$n && mv $n @OUT@")
    return j


def _pil_opencv():
    j = []
    pil = {"none": "im.save(OUT, 'TIFF')", "lzw": "im.save(OUT, 'TIFF', compression='tiff_lzw')",
           "deflate": "im.save(OUT, 'TIFF', compression='tiff_adobe_deflate')",
           "packbits": "im.save(OUT, 'TIFF', compression='packbits')", "jpeg": "im.save(OUT, 'TIFF', compression='jpeg', quality=80)",
           "ycbcr": "im.convert('YCbCr').save(OUT, 'TIFF')", "cmyk": "im.convert('CMYK').save(OUT, 'TIFF', compression='tiff_lzw')",
           "palette": "im.quantize(100).save(OUT, 'TIFF')", "int32_grey": "im.convert('I').save(OUT, 'TIFF')",
           "float_grey": "im.convert('F').save(OUT, 'TIFF')", "mono_group4": "im.convert('1').save(OUT, 'TIFF', compression='group4')",
           "int16_grey": "Image.fromarray((np.asarray(im.convert('L')).astype(np.uint16) * 257)).save(OUT, 'TIFF')"}
    j += table("rgb", "tiff", "pil", "tif", pil, f"im = Image.open('{{src}}.png')\n{{options}}", True)
    j += each("rgba", "tiff", "pil", "rgba", "tif", "Image.open('{src}.png').save(OUT, 'TIFF', compression='tiff_lzw')", True)
    j += each("rgba", "tiff", "pil", "grey_alpha", "tif", "Image.open('{src}.png').convert('LA').save(OUT, 'TIFF')", True)
    j += each("grey", "tiff", "pil", "grey", "tif", "Image.open('{src}.png').save(OUT, 'TIFF', compression='tiff_adobe_deflate')", True)
    j += each("floatgrey", "tiff", "pil", "float", "tif",
              "Image.fromarray(cv2.imread('{src}.tif', cv2.IMREAD_UNCHANGED)).save(OUT, 'TIFF')", True)
    j += each("grey16", "tiff", "pil", "int32_from16", "tif",
              "Image.fromarray(cv2.imread('{src}.png', cv2.IMREAD_UNCHANGED).astype(np.int32) * 3).save(OUT, 'TIFF')", True)
    cv = {"default_lzw": "", "none": "cv2.IMWRITE_TIFF_COMPRESSION, 1", "packbits": "cv2.IMWRITE_TIFF_COMPRESSION, 32773",
          "deflate": "cv2.IMWRITE_TIFF_COMPRESSION, 8"}
    for kind in ("rgb", "rgb16", "float", "grey16"):
        for variant, options in cv.items():
            j += each(kind, "tiff", "opencv", variant, "tif",
                      f"assert cv2.imwrite(OUT, cv2.imread('{{src}}.tif', cv2.IMREAD_UNCHANGED), [{options}])", True)
    return j


def _vips_netpbm_ffmpeg():
    j = []
    vips = {"none": "", "deflate_predictor": "--compression deflate --predictor horizontal", "lzw": "--compression lzw",
            "jpeg": "--compression jpeg --Q 80", "packbits": "--compression packbits", "webp": "--compression webp --Q 80",
            "zstd": "--compression zstd", "tiles": "--tile --tile-width 32 --tile-height 32 --compression deflate",
            "pyramid": "--tile --pyramid --tile-width 16 --tile-height 16 --compression lzw",
            "bigtiff": "--bigtiff --compression lzw", "jp2k": "--compression jp2k"}
    j += table("rgb", "tiff", "vips", "tif", vips, f"{VIPS} tiffsave {{src}}.png @OUT@ --strip {{options}}")
    for variant, options in {"bits1": "--bitdepth 1", "bits2": "--bitdepth 2", "bits4": "--bitdepth 4",
                             "miniswhite": "--bitdepth 1 --miniswhite", "ccitt": "--compression ccittfax4 --bitdepth 1"}.items():
        j += each("grey", "tiff", "vips", variant, "tif", f"{VIPS} tiffsave {{src}}.png @OUT@ --strip {options}")
    j += each("rgba", "tiff", "vips", "premultiplied", "tif", f"{VIPS} tiffsave {{src}}.png @OUT@ --strip --premultiply --compression lzw")
    j += each("rgba", "tiff", "vips", "deflate", "tif", f"{VIPS} tiffsave {{src}}.png @OUT@ --strip --compression deflate")
    j += each("float", "tiff", "vips", "float", "tif", f"{VIPS} tiffsave {{src}}.tif @OUT@ --strip --compression deflate --predictor float")
    j += each("rgb16", "tiff", "vips", "rgb16", "tif", f"{VIPS} tiffsave {{src}}.png @OUT@ --strip --compression lzw --predictor horizontal")

    pnm = {"none": "", "lzw": "-lzw", "flate": "-flate", "packbits": "-packbits", "lzw_predictor": "-lzw -predictor=2",
           "msb2lsb": "-msb2lsb", "rows_per_strip2": "-rowsperstrip=2", "truecolor": "-truecolor"}
    j += table("rgb", "tiff", "netpbm", "tif", pnm, f"pnmtotiff {{options}} {{src}}.ppm > @OUT@")
    j += each("rgb", "tiff", "netpbm", "palette", "tif", "pnmquant 16 {src}.ppm 2>/dev/null | pnmtotiff -lzw > @OUT@")
    j += each("rgb", "tiff", "netpbm", "cmyk", "tif", "pnmtotiffcmyk -lzw {src}.ppm > @OUT@")
    j += table("bilevel", "tiff", "netpbm", "tif", {"g3": "-g3", "g4": "-g4", "miniswhite": "-miniswhite", "lsb2msb": "-lsb2msb -g4"}, f"pnmtotiff {{options}} {{src}}.pbm > @OUT@")
    j += each("grey", "tiff", "netpbm", "indexbits4", "tif", "pnmquant 16 {src}.pgm 2>/dev/null | pnmtotiff -indexbits=1,2,4 > @OUT@")
    j += each("rgb16", "tiff", "netpbm", "rgb16", "tif", "pnmtotiff -lzw {src}.ppm > @OUT@")

    ff = {"packbits": "-pix_fmt rgb24", "raw": "-pix_fmt rgb24 -compression_algo raw",
          "lzw": "-pix_fmt rgb24 -compression_algo lzw", "deflate": "-pix_fmt rgb24 -compression_algo deflate",
          "yuv420_raw": "-pix_fmt yuv420p -compression_algo raw", "yuv444_deflate": "-pix_fmt yuv444p -compression_algo deflate",
          "pal8": "-pix_fmt pal8", "monob": "-pix_fmt monob", "rgb48": "-pix_fmt rgb48le -compression_algo lzw"}
    j += table("rgb", "tiff", "ffmpeg", "tif", ff, f"{FFMPEG} -i {{src}}.png {{options}} {IMAGE} @OUT@")
    return j


def jobs():
    return _tiffcp() + _libtiff_tools() + _magick() + _pil_opencv() + _vips_netpbm_ffmpeg()
