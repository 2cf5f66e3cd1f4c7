"""JPEG 2000 files, boxed (.jp2) and bare codestreams (.j2k): lossless and lossy, tiles,
quality layers, every progression order, precincts, code-block sizes and modes, SOP/EPH
markers, tile-parts, image and tile offsets, subsampled components, grey, RGB, RGBA, 12 and
16 bits: OpenJPEG's opj_compress, Grok's grk_compress, ImageMagick, PIL, OpenCV, libvips and
ffmpeg (its own encoder and OpenJPEG's)."""
from corpus_jobs import each, table
from tools import IM, VIPS, FFMPEG, IMAGE

OPJ = {"lossless": "", "rate20": "-r 20", "layers3": "-r 40,20,10", "psnr": "-q 30,40,50",
       "tiles32": "-t 32,32", "tiles_layers": "-t 64,48 -n 3 -r 30,10,1", "resolutions1": "-n 1",
       "resolutions6": "-n 6", "rlcp": "-p RLCP -r 20,5", "rpcl": "-p RPCL -c [64,64],[32,32]",
       "pcrl": "-p PCRL -c [32,32]", "cprl": "-p CPRL -n 4", "codeblock16": "-b 16,16",
       "codeblock64x16": "-b 64,16", "sop_eph": "-SOP -EPH", "tile_parts_r": "-t 32,32 -TP R",
       "tile_parts_l": "-r 20,10 -TP L", "irreversible": "-I -r 10", "no_mct": "-mct 0",
       "modes_bypass_reset": "-M 3", "modes_restart_vsc": "-M 12", "modes_all": "-M 63",
       "offsets": "-d 5,3 -T 2,1 -t 32,32", "plt_tlm": "-PLT -TLM -t 32,32", "comment": "-C corpus"}
GRK = {"lossless": "", "rate20": "-r 20", "layers": "-r 40,20", "tiles": "-t 32,32", "rpcl_sop": "-p RPCL -S -E",
       "irreversible": "-I -r 10"}


def _opj_input(kind):
    return {"rgb": "ppm", "grey": "pgm", "rgba": "png", "rgb16": "ppm", "grey16": "pgm", "bilevel": "pgm"}[kind]


def jobs():
    j = []
    for variant, options in OPJ.items():
        for kind in ("rgb", "grey"):
            for ext in ("jp2", "j2k"):
                if ext == "j2k" and kind == "grey" and variant not in ("lossless", "tiles32", "sop_eph", "rate20"):
                    continue
                j += each(kind, "jpeg2000", "opj_compress", variant, ext,
                          f"opj_compress -i {{src}}.{_opj_input(kind)} -o @OUT@ {options} > /dev/null")
    for variant in ("lossless", "layers3", "tiles32", "irreversible"):
        j += each("rgba", "jpeg2000", "opj_compress", variant, "jp2", f"opj_compress -i {{src}}.png -o @OUT@ {OPJ[variant]} > /dev/null")
        j += each("rgb16", "jpeg2000", "opj_compress", variant, "jp2", f"opj_compress -i {{src}}.ppm -o @OUT@ {OPJ[variant]} > /dev/null")
        j += each("grey16", "jpeg2000", "opj_compress", variant, "j2k", f"opj_compress -i {{src}}.pgm -o @OUT@ {OPJ[variant]} > /dev/null")
    # 12-bit samples: the 16-bit pictures at a largest value of 4095.
    for variant in ("lossless", "rate20"):
        for kind, ext in (("rgb16", "ppm"), ("grey16", "pgm")):
            for out in ("jp2", "j2k"):
                j += each(kind, "jpeg2000", "opj_compress", f"bits12_{variant}", out,
                          f"pamdepth 4095 {{src}}.{ext} > @OUT@.{ext} && opj_compress -i @OUT@.{ext} -o @OUT@ {OPJ[variant]} > /dev/null; "
                          f"rc=$?; rm -f @OUT@.{ext}; exit $rc")
    j += each("rgb", "jpeg2000", "opj_compress", "subsampled", "j2k",
              "opj_compress -i {src}.ppm -o @OUT@ -s 2,2 > /dev/null",
              pictures_of={"photo_320x240": (320, 240), "photo_64x48": (64, 48), "gradient_100x75": (100, 75)})
    j += each("large_rgb", "jpeg2000", "opj_compress", "tiles256_layers", "jp2",
              "opj_compress -i {src}.ppm -o @OUT@ -t 256,256 -r 40,10 > /dev/null")
    for variant, options in GRK.items():
        for kind in ("rgb", "grey"):
            j += each(kind, "jpeg2000", "grk_compress", variant, "jp2",
                      f"grk_compress -i {{src}}.{_opj_input(kind)} -o @OUT@ {options} > /dev/null")
        j += each("rgb", "jpeg2000", "grk_compress", variant, "j2k", f"grk_compress -i {{src}}.ppm -o @OUT@ {options} > /dev/null")
    for variant, options in {"lossless": "-quality 0", "q50": "-quality 50", "rpcl": "-define jp2:progression-order=RPCL -quality 40",
                             "layers": "-define jp2:layer-number=3 -quality 30", "resolutions2": "-define jp2:number-resolutions=2"}.items():
        j += each("rgb", "jpeg2000", "imagemagick", variant, "jp2", f"{IM} {{src}}.png -strip {options} jp2:@OUT@")
        j += each("rgb", "jpeg2000", "imagemagick", variant, "j2k", f"{IM} {{src}}.png -strip {options} j2k:@OUT@")
    j += each("rgba", "jpeg2000", "imagemagick", "alpha", "jp2", f"{IM} {{src}}.png -strip jp2:@OUT@")
    j += each("grey16", "jpeg2000", "imagemagick", "grey16", "jp2", f"{IM} {{src}}.png -strip jp2:@OUT@")
    pil = {"lossless": "im.save(OUT, 'JPEG2000')", "layers": "im.save(OUT, 'JPEG2000', quality_mode='rates', quality_layers=[40, 20, 10])",
           "irreversible": "im.save(OUT, 'JPEG2000', irreversible=True, quality_mode='dB', quality_layers=[38])",
           "tiles": "im.save(OUT, 'JPEG2000', tile_size=(32, 32))",
           "rpcl_precincts": "im.save(OUT, 'JPEG2000', progression='RPCL', precinct_size=(64, 64))",
           "codestream": "im.save(OUT, 'JPEG2000', no_jp2=True, codeblock_size=(32, 32))",
           "offset": "im.save(OUT, 'JPEG2000', offset=(4, 2), tile_offset=(2, 1), tile_size=(32, 32))"}
    for variant, code in pil.items():
        for kind in ("rgb", "rgba"):
            ext = "j2k" if "no_jp2" in code else "jp2"
            j += each(kind, "jpeg2000", "pil", variant, ext, f"im = Image.open('{{src}}.png')\n{code}", True)
    j += each("grey", "jpeg2000", "pil", "lossless", "jp2", "Image.open('{src}.png').save(OUT, 'JPEG2000')", True)
    for variant, rate in {"lossless": 1000, "x200": 200, "x50": 50}.items():
        j += each("rgb", "jpeg2000", "opencv", variant, "jp2",
                  f"assert cv2.imwrite(OUT, cv2.imread('{{src}}.png'), [cv2.IMWRITE_JPEG2000_COMPRESSION_X1000, {rate}])", True)
    j += each("rgb16", "jpeg2000", "opencv", "rgb16", "jp2", "assert cv2.imwrite(OUT, cv2.imread('{src}.png', cv2.IMREAD_UNCHANGED))", True)
    for variant, options in {"lossless": "--lossless", "q40": "--Q 40", "tiles": "--tile-width 32 --tile-height 32 --Q 60",
                             "s420": "--Q 50 --subsample-mode on"}.items():
        j += each("rgb", "jpeg2000", "vips", variant, "jp2", f"{VIPS} jp2ksave {{src}}.png @OUT@ --strip {options}")
    j += each("grey", "jpeg2000", "vips", "lossless", "jp2", f"{VIPS} jp2ksave {{src}}.png @OUT@ --strip --lossless")
    ff = {"jp2_dwt53": "-c:v jpeg2000 -format jp2 -pred dwt53", "j2k_dwt97": "-c:v jpeg2000 -format j2k -pred dwt97int",
          "jp2_sop_eph": "-c:v jpeg2000 -format jp2 -sop 1 -eph 1 -pred dwt53",
          "j2k_rpcl_tiles": "-c:v jpeg2000 -format j2k -prog rpcl -tile_width 32 -tile_height 32 -pred dwt53",
          "jp2_yuv420": "-c:v jpeg2000 -format jp2 -pix_fmt yuv420p", "libopenjpeg": "-c:v libopenjpeg"}
    for variant, options in ff.items():
        ext = "j2k" if "format j2k" in options else "jp2"
        j += each("rgb", "jpeg2000", "ffmpeg", variant, ext, f"{FFMPEG} -i {{src}}.png {options} {IMAGE} @OUT@")
    j += each("grey16", "jpeg2000", "ffmpeg", "gray16", "jp2", f"{FFMPEG} -i {{src}}.png -c:v jpeg2000 -pix_fmt gray16le -pred dwt53 {IMAGE} @OUT@")
    return j
