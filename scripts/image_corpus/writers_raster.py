"""TGA (raw and run-length, 8 to 32 bits, colour-mapped, bottom and top origin), PCX, SGI (raw
and run-length, 8 and 16 bits), Sun raster (standard and run-length), IFF/ILBM, PICT, raw G3
fax and Photo CD files: ImageMagick, GraphicsMagick, PIL, OpenCV, netpbm and ffmpeg."""
from corpus_jobs import each, table
from tools import IM, GM, FFMPEG, IMAGE


def jobs():
    j = []
    for variant, options in {"raw": "-compress None", "rle": "-compress RLE", "palette": "-type Palette",
                             "palette_rle": "-type Palette -compress RLE", "grey": "-type Grayscale",
                             "grey_rle": "-type Grayscale -compress RLE"}.items():
        j += each("rgb", "tga", "imagemagick", variant, "tga", f"{IM} {{src}}.png -strip {options} tga:@OUT@")
    j += each("rgba", "tga", "imagemagick", "alpha", "tga", f"{IM} {{src}}.png -strip tga:@OUT@")
    j += each("rgba", "tga", "imagemagick", "alpha_rle", "tga", f"{IM} {{src}}.png -strip -compress RLE tga:@OUT@")
    j += each("rgb", "tga", "graphicsmagick", "raw", "tga", f"{GM} {{src}}.png -strip tga:@OUT@")
    j += each("rgb", "tga", "graphicsmagick", "rle", "tga", f"{GM} {{src}}.png -strip -compress RLE tga:@OUT@")
    pil = {"raw": "im.save(OUT, 'TGA')", "rle": "im.save(OUT, 'TGA', rle=True)",
           "top_left": "im.save(OUT, 'TGA', orientation=1)", "top_left_rle": "im.save(OUT, 'TGA', rle=True, orientation=1)",
           "palette": "im.quantize(200).save(OUT, 'TGA')", "palette_rle": "im.quantize(60).save(OUT, 'TGA', rle=True)",
           "grey": "im.convert('L').save(OUT, 'TGA')", "grey_rle": "im.convert('L').save(OUT, 'TGA', rle=True)",
           "id_section": "im.save(OUT, 'TGA', id_section=b'written for the corpus')"}
    j += table("rgb", "tga", "pil", "tga", pil, f"im = Image.open('{{src}}.png')\n{{options}}", True)
    for variant, code in {"rgba": "im.save(OUT, 'TGA')", "rgba_rle": "im.save(OUT, 'TGA', rle=True)",
                          "grey_alpha": "im.convert('LA').save(OUT, 'TGA')"}.items():
        j += each("rgba", "tga", "pil", variant, "tga", f"im = Image.open('{{src}}.png')\n{code}", True)
    for variant, options in {"rgb": "-rgb -norle", "rgb_rle": "-rgb -rle", "cmap": "-cmap", "cmap_rle": "-cmap -rle",
                             "mono": "-mono"}.items():
        step = "pnmquant 256 {src}.ppm 2>/dev/null" if "cmap" in options else "cat {src}.ppm"
        if "mono" in options:
            step = "ppmtopgm {src}.ppm"
        j += each("rgb", "tga", "netpbm", variant, "tga", f"{step} | pamtotga {options} > @OUT@")
    for variant, (pixels, rle) in {"bgr24": ("bgr24", 0), "bgr24_rle": ("bgr24", 1), "bgra_rle": ("bgra", 1),
                                   "rgb555": ("rgb555le", 0), "rgb555_rle": ("rgb555le", 1), "gray_rle": ("gray", 1),
                                   "pal8": ("pal8", 0)}.items():
        j += each("rgb", "tga", "ffmpeg", variant, "tga", f"{FFMPEG} -i {{src}}.png -pix_fmt {pixels} -rle {rle} {IMAGE} @OUT@")

    j += table("rgb", "pcx", "imagemagick", "pcx", {"rgb": "", "palette": "-type Palette", "grey": "-type Grayscale", "mono": "-monochrome"}, f"{IM} {{src}}.png -strip {{options}} pcx:@OUT@")
    j += each("rgb", "pcx", "graphicsmagick", "rgb", "pcx", f"{GM} {{src}}.png -strip pcx:@OUT@")
    j += each("rgb", "pcx", "graphicsmagick", "palette", "pcx", f"{GM} {{src}}.png -strip -colors 100 pcx:@OUT@")
    for variant, code in {"rgb": "im.save(OUT, 'PCX')", "palette": "im.quantize(256).save(OUT, 'PCX')",
                          "grey": "im.convert('L').save(OUT, 'PCX')", "mono": "im.convert('1').save(OUT, 'PCX')"}.items():
        j += each("rgb", "pcx", "pil", variant, "pcx", f"im = Image.open('{{src}}.png')\n{code}", True)
    for variant, options in {"24bit": "-24bit", "8bit": "-8bit", "planes4": "-planes 4", "planes1": "-planes 1",
                             "packed2": "-packed -planes 2"}.items():
        colours = {"-planes 4": 16, "-planes 1": 2, "-packed -planes 2": 4, "-8bit": 256}.get(options)
        step = f"pnmquant {colours} {{src}}.ppm 2>/dev/null" if colours else "cat {src}.ppm"
        j += each("rgb", "pcx", "netpbm", variant, "pcx", f"{step} | ppmtopcx {options} > @OUT@")
    for variant, pixels in {"rgb24": "rgb24", "pal8": "pal8", "gray": "gray", "monob": "monob", "rgb8": "rgb8"}.items():
        j += each("rgb", "pcx", "ffmpeg", variant, "pcx", f"{FFMPEG} -i {{src}}.png -pix_fmt {pixels} {IMAGE} @OUT@")

    for variant, options in {"raw": "-compress None", "rle": "-compress RLE", "grey_rle": "-type Grayscale -compress RLE",
                             "depth16": "-depth 16 -compress None", "depth16_rle": "-depth 16 -compress RLE"}.items():
        j += each("rgb", "sgi", "imagemagick", variant, "sgi", f"{IM} {{src}}.png -strip {options} sgi:@OUT@")
    j += each("rgba", "sgi", "imagemagick", "rle", "sgi", f"{IM} {{src}}.png -strip -compress RLE sgi:@OUT@")
    j += each("rgb", "sgi", "graphicsmagick", "rle", "sgi", f"{GM} {{src}}.png -strip -compress RLE sgi:@OUT@")
    j += each("rgb", "sgi", "graphicsmagick", "raw", "sgi", f"{GM} {{src}}.png -strip -compress None sgi:@OUT@")
    for kind in ("rgb", "grey", "rgba"):
        j += each(kind, "sgi", "pil", "raw", "sgi", "Image.open('{src}.png').save(OUT, 'SGI')", True)
    j += each("rgb", "sgi", "netpbm", "rle", "sgi", "pnmtosgi -rle {src}.ppm > @OUT@")
    j += each("rgb", "sgi", "netpbm", "verbatim", "sgi", "pnmtosgi -verbatim {src}.ppm > @OUT@")
    j += each("grey", "sgi", "netpbm", "rle", "sgi", "pnmtosgi -rle {src}.pgm > @OUT@")
    for variant, (pixels, rle) in {"rgb24_rle": ("rgb24", 1), "rgb24": ("rgb24", 0), "rgba_rle": ("rgba", 1),
                                   "rgb48_rle": ("rgb48be", 1), "gray16": ("gray16be", 0), "gray_rle": ("gray", 1)}.items():
        j += each("rgb", "sgi", "ffmpeg", variant, "sgi", f"{FFMPEG} -i {{src}}.png -pix_fmt {pixels} -rle {rle} {IMAGE} @OUT@")

    j += table("rgb", "sun", "imagemagick", "ras", {"rgb": "", "palette": "-type Palette", "mono": "-monochrome", "grey": "-type Grayscale"}, f"{IM} {{src}}.png -strip {{options}} sun:@OUT@")
    j += each("rgba", "sun", "imagemagick", "alpha", "ras", f"{IM} {{src}}.png -strip sun:@OUT@")
    j += each("rgb", "sun", "graphicsmagick", "rgb", "ras", f"{GM} {{src}}.png -strip sun:@OUT@")
    j += table("rgb", "sun", "netpbm", "ras", {"standard": "-standard", "rle": "-rle"}, f"pnmtorast {{options}} {{src}}.ppm > @OUT@")
    j += table("grey", "sun", "netpbm", "ras", {"standard": "-standard", "rle": "-rle"}, f"pnmtorast {{options}} {{src}}.pgm > @OUT@")
    j += table("bilevel", "sun", "netpbm", "ras", {"standard": "-standard", "rle": "-rle"}, f"pnmtorast {{options}} {{src}}.pbm > @OUT@")
    for variant, (pixels, rle) in {"bgr24": ("bgr24", 0), "bgr24_rle": ("bgr24", 1), "pal8_rle": ("pal8", 1),
                                   "gray": ("gray", 0), "monow_rle": ("monow", 1)}.items():
        j += each("rgb", "sun", "ffmpeg", variant, "ras", f"{FFMPEG} -i {{src}}.png -pix_fmt {pixels} -rle {rle} {IMAGE} @OUT@")
    j += each("rgb", "sun", "opencv", "rgb", "ras", "assert cv2.imwrite(OUT, cv2.imread('{src}.png'))", True)
    j += each("grey", "sun", "opencv", "grey", "ras", "assert cv2.imwrite(OUT, cv2.imread('{src}.png', cv2.IMREAD_GRAYSCALE))", True)

    for variant, options in {"cmap": "", "compressed24": "-24force", "uncompressed": "-nocompress",
                             "planes4": "-maxplanes 4 -fixplanes 4", "cmap_only_colours": "-savemem"}.items():
        j += each("rgb", "iff", "netpbm", variant, "iff", f"ppmtoilbm {options} {{src}}.ppm > @OUT@")
    j += each("grey", "iff", "netpbm", "grey", "iff", "ppmtoilbm {src}.pgm > @OUT@")

    j += each("rgb", "pict", "imagemagick", "pict", "pct", f"{IM} {{src}}.png -strip pict:@OUT@")
    j += each("rgb", "pict", "imagemagick", "palette", "pct", f"{IM} {{src}}.png -strip -colors 100 pict:@OUT@")
    j += each("rgb", "pict", "graphicsmagick", "pict", "pct", f"{GM} {{src}}.png -strip pict:@OUT@")
    j += each("rgb", "pict", "netpbm", "pict", "pct", "pnmquant 256 {src}.ppm 2>/dev/null | ppmtopict > @OUT@")

    j += each("bilevel", "g3", "netpbm", "g3", "g3", "pbmtog3 {src}.pbm > @OUT@")
    j += each("bilevel", "g3", "imagemagick", "g3", "g3", f"{IM} {{src}}.png -strip g3:@OUT@")

    j += each("rgb", "pcd", "imagemagick", "pcd", "pcd", f"{IM} {{src}}.png -strip pcd:@OUT@",
              pictures_of={"photo_320x240": (320, 240), "gradient_100x75": (100, 75)})
    return j
