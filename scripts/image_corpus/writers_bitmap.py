"""BMP (Windows heads of 40 to 124 bytes, OS/2 heads, 1 to 32 bits, run-length coding, 16-bit
masks, alpha), icons, DDS (DXT1/DXT3/DXT5 and uncompressed layouts, mipmaps) and WBMP:
ImageMagick, GraphicsMagick, PIL, OpenCV, netpbm and ffmpeg."""
from corpus_jobs import each, table
from tools import IM, GM, FFMPEG, IMAGE


def jobs():
    j = []
    im = {"v5": "bmp:", "v3": "bmp3:", "os2": "bmp2:", "rle8": "-type Palette -compress RLE bmp3:",
          "rle8_v5": "-type Palette -compress RLE bmp:", "palette": "-type Palette bmp3:", "colors16": "-colors 16 bmp3:",
          "mono": "-monochrome bmp3:", "rgb565": "-define bmp:subtype=RGB565 bmp:", "rgb555": "-define bmp:subtype=RGB555 bmp:",
          "argb4444": "-define bmp:subtype=ARGB4444 bmp:", "grey": "-type Grayscale bmp3:"}
    j += table("rgb", "bmp", "imagemagick", "bmp", im, f"{IM} {{src}}.png -strip {{options}}@OUT@")
    j += table("rgba", "bmp", "imagemagick", "bmp", {"alpha_v5": "bmp:", "alpha_v4": "-define bmp:format=bmp4 bmp:", "argb1555": "-define bmp:subtype=ARGB1555 bmp:"}, f"{IM} {{src}}.png -strip {{options}}@OUT@")
    j += each("large_rgb", "bmp", "imagemagick", "v3", "bmp", f"{IM} {{src}}.png -strip bmp3:@OUT@")
    j += table("rgb", "bmp", "graphicsmagick", "bmp", {"bmp": "bmp:", "bmp3": "bmp3:", "bmp2": "bmp2:", "palette": "-colors 200 bmp3:"}, f"{GM} {{src}}.png -strip {{options}}@OUT@")
    pil = {"rgb": "im.save(OUT, 'BMP')", "palette": "im.quantize(256).save(OUT, 'BMP')",
           "palette16": "im.quantize(16).save(OUT, 'BMP')", "grey": "im.convert('L').save(OUT, 'BMP')",
           "mono": "im.convert('1').save(OUT, 'BMP')"}
    j += table("rgb", "bmp", "pil", "bmp", pil, f"im = Image.open('{{src}}.png')\n{{options}}", True)
    j += each("rgba", "bmp", "pil", "rgba", "bmp", "Image.open('{src}.png').save(OUT, 'BMP')", True)
    j += each("rgb", "bmp", "opencv", "bgr", "bmp", "assert cv2.imwrite(OUT, cv2.imread('{src}.png'))", True)
    j += each("grey", "bmp", "opencv", "grey", "bmp", "assert cv2.imwrite(OUT, cv2.imread('{src}.png', cv2.IMREAD_GRAYSCALE))", True)
    netpbm = {"windows24": "-windows", "os2_24": "-os2", "windows8": "-windows -bpp 8", "os2_8": "-os2 -bpp 8",
              "windows4": "-windows -bpp 4", "windows1": "-windows -bpp 1"}
    for variant, options in netpbm.items():
        quantise = {"-bpp 8": "pnmquant 256", "-bpp 4": "pnmquant 16", "-bpp 1": "pnmquant 2"}
        step = next((q for k, q in quantise.items() if k in options), "cat")
        j += each("rgb", "bmp", "netpbm", variant, "bmp", f"{step} {{src}}.ppm 2>/dev/null | ppmtobmp {options} > @OUT@")
    j += each("bilevel", "bmp", "netpbm", "mono", "bmp", "ppmtobmp -bpp 1 {src}.pbm > @OUT@")
    ff = {"bgr24": "bgr24", "rgb565": "rgb565", "rgb555": "rgb555", "rgb444": "rgb444", "pal8": "pal8", "gray": "gray",
          "monob": "monob", "bgra": "bgra"}
    for variant, pixels in ff.items():
        j += each("rgb", "bmp", "ffmpeg", variant, "bmp", f"{FFMPEG} -i {{src}}.png -pix_fmt {pixels} {IMAGE} @OUT@")

    # Icons: the first entry is the one loaded.
    j += each("rgb", "ico", "imagemagick", "one", "ico", f"{IM} {{src}}.png -strip ico:@OUT@")
    j += each("rgba", "ico", "imagemagick", "alpha", "ico", f"{IM} {{src}}.png -strip ico:@OUT@")
    j += each("rgb", "ico", "imagemagick", "sizes", "ico",
              f"{IM} {{src}}.png -strip -define icon:auto-resize=48,32,16 ico:@OUT@", pictures_of={"photo_320x240": (320, 240), "photo_64x48": (64, 48)})
    j += each("rgb", "ico", "imagemagick", "palette", "ico", f"{IM} {{src}}.png -strip -colors 16 ico:@OUT@")
    ico = {"sizes": "im.save(OUT, 'ICO', sizes=[(16, 16), (32, 32), (48, 48)])",
           "bitmap": "im.save(OUT, 'ICO', sizes=[(32, 32), (16, 16)], bitmap_format='bmp')",
           "own_size": "im.save(OUT, 'ICO', sizes=[im.size])"}
    j += table("rgb", "ico", "pil", "ico", ico, f"im = Image.open('{{src}}.png')\n{{options}}", True)
    j += table("rgba", "ico", "pil", "ico", ico, f"im = Image.open('{{src}}.png')\n{{options}}", True)
    j += each("rgb", "ico", "netpbm", "bitmap", "ico", "pamtowinicon {src}.ppm > @OUT@")
    j += each("rgba", "ico", "netpbm", "alpha", "ico", "pamtowinicon {src}.pam > @OUT@")
    j += each("rgb", "ico", "netpbm", "png_entries", "ico", "pamtowinicon -pngthreshold=1 {src}.ppm > @OUT@")

    dds = {"dxt1": "-define dds:compression=dxt1 -define dds:mipmaps=0",
           "dxt1_mipmaps": "-define dds:compression=dxt1",
           "dxt3": "-define dds:compression=dxt3 -define dds:mipmaps=0",
           "dxt5": "-define dds:compression=dxt5 -define dds:mipmaps=0",
           "dxt5_cluster": "-define dds:compression=dxt5 -define dds:cluster-fit=true -define dds:mipmaps=0",
           "none": "-define dds:compression=none -define dds:mipmaps=0",
           "none_mipmaps": "-define dds:compression=none -define dds:mipmaps=3"}
    j += table("rgb", "dds", "imagemagick", "dds", dds, f"{IM} {{src}}.png -strip {{options}} dds:@OUT@")
    j += table("rgba", "dds", "imagemagick", "dds", dds, f"{IM} {{src}}.png -strip {{options}} dds:@OUT@")
    for kind in ("rgb", "rgba", "grey"):
        j += each(kind, "dds", "pil", "uncompressed", "dds", "Image.open('{src}.png').save(OUT, 'DDS')", True)
    j += each("rgba", "dds", "pil", "grey_alpha", "dds", "Image.open('{src}.png').convert('LA').save(OUT, 'DDS')", True)

    j += each("bilevel", "wbmp", "imagemagick", "wbmp", "wbmp", f"{IM} {{src}}.png -strip wbmp:@OUT@")
    j += each("grey", "wbmp", "imagemagick", "dithered", "wbmp", f"{IM} {{src}}.png -strip wbmp:@OUT@")
    j += each("bilevel", "wbmp", "graphicsmagick", "wbmp", "wbmp", f"{GM} {{src}}.png -strip wbmp:@OUT@")
    j += each("bilevel", "wbmp", "netpbm", "wbmp", "wbmp", "pbmtowbmp {src}.pbm > @OUT@")
    return j
