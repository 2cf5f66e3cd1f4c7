"""PNG files of every colour type and depth (grey 1-16 bits, palette 1-8 bits with and
without tRNS, grey with alpha, RGB and RGBA of 8 and 16 bits), interlaced and not, at many
compression levels and filters: ImageMagick, GraphicsMagick, PIL, OpenCV, libvips, netpbm,
ffmpeg, and optipng and pngcrush rewriting another writer's file. MNG through ImageMagick."""
from corpus_jobs import each, table
from tools import IM, GM, VIPS, FFMPEG, IMAGE

NO_DATES = "-strip -define png:exclude-chunks=date,time"


def jobs():
    j = []
    im_rgb = {"png24": "PNG24:", "png32": "PNG32:", "png48": "PNG48:", "png64": "PNG64:", "png8": "PNG8:",
              "interlaced": "-interlace PNG PNG24:", "q00": "-quality 00 PNG24:", "q95": "-quality 95 PNG24:",
              "q07_filter7": "-quality 07 PNG24:", "palette16": "-colors 16 PNG8:", "palette4_bits2": "-colors 4 -define png:bit-depth=2 PNG8:"}
    j += table("rgb", "png", "imagemagick", "png", im_rgb, f"{IM} {{src}}.png {NO_DATES} {{options}}@OUT@")
    im_grey = {"depth1": "-define png:color-type=0 -define png:bit-depth=1 -depth 1",
               "depth2": "-define png:color-type=0 -define png:bit-depth=2 -depth 2",
               "depth4": "-define png:color-type=0 -define png:bit-depth=4 -depth 4",
               "depth8": "-define png:color-type=0 -define png:bit-depth=8",
               "depth16": "-define png:color-type=0 -define png:bit-depth=16 -depth 16",
               "interlaced": "-interlace PNG -define png:color-type=0"}
    j += table("grey", "png", "imagemagick", "png", im_grey, f"{IM} {{src}}.png {NO_DATES} {{options}} png:@OUT@")
    im_alpha = {"png32": "PNG32:", "png64": "PNG64:", "png8_trns": "PNG8:", "grey_alpha": "-define png:color-type=4 png:",
                "grey_alpha16": "-define png:color-type=4 -define png:bit-depth=16 -depth 16 png:",
                "interlaced": "-interlace PNG PNG32:"}
    j += table("rgba", "png", "imagemagick", "png", im_alpha, f"{IM} {{src}}.png {NO_DATES} {{options}}@OUT@")
    j += each("rgb16", "png", "imagemagick", "png48_interlaced", "png", f"{IM} {{src}}.png {NO_DATES} -interlace PNG PNG48:@OUT@")
    j += each("grey16", "png", "imagemagick", "grey16", "png", f"{IM} {{src}}.png {NO_DATES} -define png:color-type=0 -define png:bit-depth=16 png:@OUT@")
    j += each("bilevel", "png", "imagemagick", "mono", "png", f"{IM} {{src}}.png {NO_DATES} -define png:bit-depth=1 png:@OUT@")
    j += each("large_rgb", "png", "imagemagick", "png24", "png", f"{IM} {{src}}.png {NO_DATES} PNG24:@OUT@")
    j += each("large_grey", "png", "imagemagick", "interlaced", "png", f"{IM} {{src}}.png {NO_DATES} -interlace PNG png:@OUT@")

    j += table("rgb", "png", "graphicsmagick", "png", {"png24": "PNG24:", "png32": "PNG32:", "png8": "PNG8:", "interlaced": "-interlace Line PNG24:"}, f"{GM} {{src}}.png -strip {{options}}@OUT@")
    j += each("rgba", "png", "graphicsmagick", "png32", "png", f"{GM} {{src}}.png -strip PNG32:@OUT@")
    j += each("grey16", "png", "graphicsmagick", "grey16", "png", f"{GM} {{src}}.png -strip PNG:@OUT@")

    pil = {"rgb": "im.save(OUT, 'PNG')", "compress0": "im.save(OUT, 'PNG', compress_level=0)",
           "optimise": "im.save(OUT, 'PNG', optimize=True)", "palette256": "im.quantize(256).save(OUT, 'PNG')",
           "palette16_bits4": "im.quantize(16).save(OUT, 'PNG', bits=4)",
           "palette2_bits1": "im.quantize(2).save(OUT, 'PNG', bits=1)",
           "palette_trns_index": "im.quantize(32).save(OUT, 'PNG', transparency=3)"}
    j += table("rgb", "png", "pil", "png", pil, f"im = Image.open('{{src}}.png')\n{{options}}", True)
    j += each("rgba", "png", "pil", "rgba", "png", "Image.open('{src}.png').save(OUT, 'PNG')", True)
    j += each("rgba", "png", "pil", "grey_alpha", "png", "Image.open('{src}.png').convert('LA').save(OUT, 'PNG')", True)
    j += each("rgba", "png", "pil", "palette_trns_table", "png",
              "Image.open('{src}.png').quantize(64, method=Image.Quantize.FASTOCTREE).save(OUT, 'PNG')", True)
    j += each("grey", "png", "pil", "grey", "png", "Image.open('{src}.png').save(OUT, 'PNG')", True)
    j += each("grey", "png", "pil", "grey_trns", "png", "Image.open('{src}.png').save(OUT, 'PNG', transparency=77)", True)
    j += each("grey16", "png", "pil", "grey16", "png",
              "Image.fromarray(cv2.imread('{src}.png', cv2.IMREAD_UNCHANGED)).save(OUT, 'PNG')", True)
    j += each("bilevel", "png", "pil", "mono", "png", "Image.open('{src}.png').convert('1').save(OUT, 'PNG')", True)

    cv = {"compress0": "cv2.IMWRITE_PNG_COMPRESSION, 0", "compress9": "cv2.IMWRITE_PNG_COMPRESSION, 9",
          "huffman_only": "cv2.IMWRITE_PNG_STRATEGY, cv2.IMWRITE_PNG_STRATEGY_HUFFMAN_ONLY",
          "rle": "cv2.IMWRITE_PNG_STRATEGY, cv2.IMWRITE_PNG_STRATEGY_RLE",
          "fixed": "cv2.IMWRITE_PNG_STRATEGY, cv2.IMWRITE_PNG_STRATEGY_FIXED"}
    for variant, options in cv.items():
        j += each("rgb", "png", "opencv", variant, "png",
                  f"assert cv2.imwrite(OUT, cv2.imread('{{src}}.png'), [{options}])", True)
    j += each("rgba", "png", "opencv", "bgra", "png", "assert cv2.imwrite(OUT, cv2.imread('{src}.png', cv2.IMREAD_UNCHANGED))", True)
    j += each("rgb16", "png", "opencv", "rgb16", "png", "assert cv2.imwrite(OUT, cv2.imread('{src}.png', cv2.IMREAD_UNCHANGED))", True)
    j += each("bilevel", "png", "opencv", "bilevel", "png",
              "assert cv2.imwrite(OUT, cv2.imread('{src}.png', cv2.IMREAD_GRAYSCALE), [cv2.IMWRITE_PNG_BILEVEL, 1])", True)

    vips = {"interlaced": "--interlace", "compress0": "--compression 0", "filter_all": "--filter all --compression 9",
            "palette": "--palette --Q 80", "bits4_palette": "--palette --bitdepth 4"}
    j += table("rgb", "png", "vips", "png", vips, f"{VIPS} pngsave {{src}}.png @OUT@ --strip {{options}}")
    j += table("grey", "png", "vips", "png", {"bits1": "--bitdepth 1", "bits2": "--bitdepth 2", "bits4": "--bitdepth 4", "interlaced": "--interlace"}, f"{VIPS} pngsave {{src}}.png @OUT@ --strip {{options}}")
    j += each("rgba", "png", "vips", "interlaced", "png", f"{VIPS} pngsave {{src}}.png @OUT@ --strip --interlace")
    j += each("rgb16", "png", "vips", "rgb16", "png", f"{VIPS} pngsave {{src}}.png @OUT@ --strip")

    pnm = {"plain": "", "interlaced": "-interlace", "compression0": "-compression 0", "force_rgb": "-force",
           "transparent": "-transparent =rgb:c8/5a/1e"}
    j += table("rgb", "png", "netpbm", "png", pnm, f"pnmtopng {{options}} {{src}}.ppm > @OUT@")
    j += each("grey", "png", "netpbm", "grey", "png", "pnmtopng {src}.pgm > @OUT@")
    j += each("bilevel", "png", "netpbm", "mono", "png", "pnmtopng {src}.pbm > @OUT@")
    j += each("rgb16", "png", "netpbm", "rgb16", "png", "pnmtopng {src}.ppm > @OUT@")
    j += each("grey16", "png", "netpbm", "grey16_interlaced", "png", "pnmtopng -interlace {src}.pgm > @OUT@")
    j += each("rgba", "png", "netpbm", "alpha", "png", "pamrgbatopng {src}.pam > @OUT@")

    ff = {"rgb24_pred_paeth": "-pix_fmt rgb24 -pred paeth", "rgb24_pred_mixed": "-pix_fmt rgb24 -pred mixed",
          "pal8": "-pix_fmt pal8", "gray": "-pix_fmt gray", "rgb48": "-pix_fmt rgb48be", "monob": "-pix_fmt monob"}
    j += table("rgb", "png", "ffmpeg", "png", ff, f"{FFMPEG} -i {{src}}.png {{options}} {IMAGE} @OUT@")
    j += each("rgba", "png", "ffmpeg", "ya8", "png", f"{FFMPEG} -i {{src}}.png -pix_fmt ya8 {IMAGE} @OUT@")
    j += each("rgba", "png", "ffmpeg", "rgba64", "png", f"{FFMPEG} -i {{src}}.png -pix_fmt rgba64be {IMAGE} @OUT@")
    j += each("grey16", "png", "ffmpeg", "ya16", "png", f"{FFMPEG} -i {{src}}.png -pix_fmt ya16be {IMAGE} @OUT@")

    # optipng and pngcrush rewrite a plain file, reducing its colour type and depth where they can.
    for kind in ("rgb", "grey", "rgba", "bilevel"):
        j += each(kind, "png", "optipng", "o5", "png", "cp {src}.png @OUT@ && optipng -quiet -o5 -strip all @OUT@")
        j += each(kind, "png", "optipng", "o1_interlaced", "png", "cp {src}.png @OUT@ && optipng -quiet -o1 -i 1 @OUT@")
        j += each(kind, "png", "pngcrush", "reduce", "png", "pngcrush -q -reduce -m 0 {src}.png @OUT@")
        j += each(kind, "png", "pngcrush", "method113", "png", "pngcrush -q -m 113 {src}.png @OUT@")

    j += each("rgb", "mng", "imagemagick", "one_frame", "mng", f"{IM} {{src}}.png -strip mng:@OUT@")
    j += each("rgba", "mng", "imagemagick", "alpha", "mng", f"{IM} {{src}}.png -strip mng:@OUT@")
    return j
