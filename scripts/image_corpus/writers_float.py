"""OpenEXR (half and float, scan lines and tiles, every compression, mip and rip maps, several
parts, luminance-chroma) and Radiance HDR files: ImageMagick, the OpenEXR tools, OpenCV, ffmpeg
and libvips."""
from corpus_jobs import each, table
from tools import IM, VIPS, FFMPEG, IMAGE

COMPRESSIONS = ("None", "RLE", "ZipS", "Zip", "Piz", "Pxr24", "B44", "B44A", "DWAA", "DWAB")
TILED = {"zip16": "-t 16 16 -z zip", "piz32": "-t 32 32 -z piz", "rle64x16": "-t 64 16 -z rle",
         "none8": "-t 8 8 -z none", "mipmap_zips": "-m -t 16 16 -z zips", "ripmap_pxr24": "-r -t 32 32 -z pxr24", "mipmap_round_down_zip": "-m -d -t 16 16 -z zip",
         "mipmap_round_up_b44": "-m -u -t 16 16 -z b44", "dwab_one_tile": "-t 512 512 -z dwab"}


def jobs():
    j = []
    for compression in COMPRESSIONS:
        name = compression.lower()
        j += each("float", "exr", "imagemagick", name, "exr", f"{IM} {{src}}.pfm -strip -compress {compression} exr:@OUT@")
        j += each("rgb", "exr", "imagemagick", name, "exr", f"{IM} {{src}}.png -strip -compress {compression} exr:@OUT@")
    for variant, options in {"rgba": "-define exr:color-type=RGBA", "yc": "-define exr:color-type=YC",
                             "yca": "-define exr:color-type=YCA", "y": "-define exr:color-type=Y",
                             "ya": "-define exr:color-type=YA", "r": "-define exr:color-type=R",
                             "g": "-define exr:color-type=G"}.items():
        j += each("rgba", "exr", "imagemagick", variant, "exr", f"{IM} {{src}}.png -strip -compress Zip {options} exr:@OUT@")
    j += each("floatgrey", "exr", "imagemagick", "y_piz", "exr", f"{IM} {{src}}.pfm -strip -compress Piz -define exr:color-type=Y exr:@OUT@")
    # Tiled and multi-resolution files, made from the plain scan-line one.
    j += table("float", "exr", "exrmaketiled", "exr", TILED, f"exrmaketiled {{options}} {{src}}.exr @OUT@ > /dev/null")
    j += each("floatgrey", "exr", "exrmaketiled", "zip16", "exr", "exrmaketiled -t 16 16 -z zip {src}.exr @OUT@ > /dev/null")
    j += each("float", "exr", "exrmultipart", "lines_then_tiles", "exr",
              "exrmaketiled -t 16 16 -z zip {src}.exr @OUT@.tiled.exr > /dev/null && "
              "exrmultipart -combine -i {src}.exr::lines @OUT@.tiled.exr::tiles -o @OUT@ > /dev/null; rc=$?; rm -f @OUT@.tiled.exr; exit $rc")
    j += each("float", "exr", "exrmultipart", "tiles_then_lines", "exr",
              "exrmaketiled -t 32 32 -z piz {src}.exr @OUT@.tiled.exr > /dev/null && "
              "exrmultipart -combine -i @OUT@.tiled.exr::tiles {src}.exr::lines -o @OUT@ > /dev/null; rc=$?; rm -f @OUT@.tiled.exr; exit $rc")
    j += each("float", "exr", "exrenvmap", "cube", "exr", "exrenvmap -c -w 16 -z zip {src}.exr @OUT@ > /dev/null",
              pictures_of={"forest_320x160": (320, 160), "city_128x64": (128, 64)})
    j += each("float", "exr", "exrstdattr", "attributes", "exr",
              "exrstdattr -owner corpus -comments 'written for the corpus' -xDensity 72 {src}.exr @OUT@")
    for variant, (kind, compression) in {"half_none": ("HALF", "NO"), "half_zip": ("HALF", "ZIP"), "half_piz": ("HALF", "PIZ"),
                                         "float_zips": ("FLOAT", "ZIPS"), "float_rle": ("FLOAT", "RLE"),
                                         "half_b44": ("HALF", "B44"), "half_dwaa": ("HALF", "DWAA"),
                                         "float_pxr24": ("FLOAT", "PXR24")}.items():
        j += each("float", "exr", "opencv", variant, "exr",
                  f"assert cv2.imwrite(OUT, cv2.imread('{{src}}.exr', cv2.IMREAD_UNCHANGED), [cv2.IMWRITE_EXR_TYPE, "
                  f"cv2.IMWRITE_EXR_TYPE_{kind}, cv2.IMWRITE_EXR_COMPRESSION, cv2.IMWRITE_EXR_COMPRESSION_{compression}])", True)
    j += each("floatgrey", "exr", "opencv", "half_zip", "exr",
              "assert cv2.imwrite(OUT, cv2.imread('{src}.exr', cv2.IMREAD_UNCHANGED), [cv2.IMWRITE_EXR_TYPE, cv2.IMWRITE_EXR_TYPE_HALF])", True)
    for variant, options in {"float_none": "-format float -compression none", "half_rle": "-format half -compression rle",
                             "float_zip1": "-format float -compression zip1", "half_zip16": "-format half -compression zip16"}.items():
        j += each("float", "exr", "ffmpeg", variant, "exr", f"{FFMPEG} -i {{src}}.exr -pix_fmt gbrpf32le {options} {IMAGE} @OUT@")
    j += each("floatgrey", "exr", "ffmpeg", "grey", "exr", f"{FFMPEG} -i {{src}}.exr -pix_fmt grayf32le {IMAGE} @OUT@")

    for kind, ext in (("float", "pfm"), ("floatgrey", "pfm"), ("rgb", "png")):
        j += each(kind, "hdr", "imagemagick", "rgbe", "hdr", f"{IM} {{src}}.{ext} -strip hdr:@OUT@")
        j += each(kind, "hdr", "imagemagick", "rle", "hdr", f"{IM} {{src}}.{ext} -strip -compress RLE hdr:@OUT@")
    j += each("float", "hdr", "opencv", "rle", "hdr", "assert cv2.imwrite(OUT, cv2.imread('{src}.exr', cv2.IMREAD_UNCHANGED))", True)
    j += each("float", "hdr", "vips", "rad", "hdr", f"{VIPS} radsave {{src}}.tif @OUT@")
    j += each("rgb", "hdr", "vips", "rad", "hdr", f"{VIPS} radsave {{src}}.png @OUT@")
    return j
