"""JPEG and JNG files: libjpeg-turbo's cjpeg and jpegtran, ImageMagick, GraphicsMagick, PIL,
OpenCV, libvips and ffmpeg (whose lossless JPEG and JPEG-LS, which this FreeImage cannot
decode, are valid files all the same)."""
from corpus_jobs import each, table
from tools import IM, GM, VIPS, FFMPEG, IMAGE


def jobs():
    j = []
    cjpeg = {"q75": "-quality 75", "q95": "-quality 95", "q100": "-quality 100", "q5_baseline": "-quality 5 -baseline",
             "optimise": "-quality 85 -optimize", "progressive": "-quality 85 -progressive",
             "arithmetic": "-quality 85 -arithmetic", "arithmetic_progressive": "-quality 85 -arithmetic -progressive",
             "restart1": "-quality 85 -restart 1", "restart3b": "-quality 85 -restart 3B",
             "dct_float": "-quality 90 -dct float", "dct_fast": "-quality 60 -dct fast", "smooth": "-quality 80 -smooth 40",
             "qualities": "-quality 90,40"}
    colour_only = {"sample_1x1": "-quality 85 -sample 1x1", "sample_2x1": "-quality 85 -sample 2x1",
                   "sample_1x2": "-quality 85 -sample 1x2", "sample_4x1": "-quality 85 -sample 4x1,1x1,1x1",
                   "rgb_components": "-quality 90 -rgb", "grey_of_colour": "-quality 85 -grayscale"}
    j += table("rgb", "jpeg", "cjpeg", "jpg", cjpeg, f"cjpeg {{options}} {{src}}.ppm > @OUT@")
    j += table("grey", "jpeg", "cjpeg", "jpg", cjpeg, f"cjpeg {{options}} {{src}}.pgm > @OUT@")
    j += table("rgb", "jpeg", "cjpeg", "jpg", colour_only, f"cjpeg {{options}} {{src}}.ppm > @OUT@")
    j += each("large_rgb", "jpeg", "cjpeg", "q90", "jpg", "cjpeg -quality 90 {src}.ppm > @OUT@")
    j += each("large_rgb", "jpeg", "cjpeg", "progressive", "jpg", "cjpeg -quality 90 -progressive {src}.ppm > @OUT@")
    j += each("large_grey", "jpeg", "cjpeg", "arithmetic", "jpg", "cjpeg -quality 90 -arithmetic {src}.pgm > @OUT@")

    jpegtran = {"progressive": "-progressive", "arithmetic": "-arithmetic", "optimise": "-optimize -copy none",
                "restart2": "-restart 2", "grey": "-grayscale", "rotate90": "-rotate 90",
                "flip_trim": "-flip horizontal -trim", "transpose": "-transpose"}
    j += table("rgb", "jpeg", "jpegtran", "jpg", jpegtran, f"cjpeg -quality 85 {{src}}.ppm | jpegtran {{options}} > @OUT@")

    im = {"q90": "-quality 90", "progressive": "-quality 85 -interlace JPEG", "s444": "-quality 85 -sampling-factor 4:4:4",
          "s422": "-quality 85 -sampling-factor 4:2:2", "s411": "-quality 85 -sampling-factor 4:1:1",
          "cmyk": "-quality 90 -colorspace CMYK", "cmyk_progressive": "-quality 90 -colorspace CMYK -interlace JPEG",
          "grey": "-quality 85 -type Grayscale", "optimise": "-quality 85 -define jpeg:optimize-coding=true",
          "dct_float": "-quality 80 -define jpeg:dct-method=float", "q1": "-quality 1"}
    j += table("rgb", "jpeg", "imagemagick", "jpg", im, f"{IM} {{src}}.png -strip {{options}} jpg:@OUT@")
    j += each("grey", "jpeg", "imagemagick", "q90", "jpg", f"{IM} {{src}}.png -strip -quality 90 jpg:@OUT@")
    j += each("grey", "jpeg", "imagemagick", "cmyk", "jpg", f"{IM} {{src}}.png -strip -colorspace CMYK jpg:@OUT@")
    j += each("rgb16", "jpeg", "imagemagick", "from16", "jpg", f"{IM} {{src}}.png -strip -quality 92 jpg:@OUT@")

    gm = {"q90": "-quality 90", "progressive": "-quality 85 -interlace Line", "cmyk": "-quality 90 -colorspace CMYK",
          "s444": "-quality 85 -sampling-factor 1x1", "grey": "-quality 85 -colorspace Gray"}
    j += table("rgb", "jpeg", "graphicsmagick", "jpg", gm, f"{GM} {{src}}.png -strip {{options}} jpg:@OUT@")
    j += each("grey", "jpeg", "graphicsmagick", "q80", "jpg", f"{GM} {{src}}.png -strip -quality 80 jpg:@OUT@")

    pil = {"q85": "quality=85", "s444": "quality=90, subsampling=0", "s422": "quality=90, subsampling=1",
           "progressive": "quality=85, progressive=True", "optimise": "quality=85, optimize=True",
           "web_low": "qtables='web_low'", "dpi": "quality=75, dpi=(300, 300)"}
    j += table("rgb", "jpeg", "pil", "jpg", pil, f"Image.open('{{src}}.png').save(OUT, 'JPEG', {{options}})", True)
    j += each("rgb", "jpeg", "pil", "cmyk", "jpg",
              "Image.open('{src}.png').convert('CMYK').save(OUT, 'JPEG', quality=90)", True)
    j += each("grey", "jpeg", "pil", "q85", "jpg", "Image.open('{src}.png').save(OUT, 'JPEG', quality=85)", True)
    j += each("grey", "jpeg", "pil", "progressive", "jpg",
              "Image.open('{src}.png').save(OUT, 'JPEG', quality=85, progressive=True)", True)

    cv = {"q95": "cv2.IMWRITE_JPEG_QUALITY, 95", "progressive": "cv2.IMWRITE_JPEG_PROGRESSIVE, 1",
          "optimise": "cv2.IMWRITE_JPEG_OPTIMIZE, 1", "restart4": "cv2.IMWRITE_JPEG_RST_INTERVAL, 4",
          "luma_chroma": "cv2.IMWRITE_JPEG_LUMA_QUALITY, 90, cv2.IMWRITE_JPEG_CHROMA_QUALITY, 30"}
    for variant, options in cv.items():
        j += each("rgb", "jpeg", "opencv", variant, "jpg",
                  f"assert cv2.imwrite(OUT, cv2.imread('{{src}}.png'), [{options}])", True)
    j += each("grey", "jpeg", "opencv", "q90", "jpg",
              "assert cv2.imwrite(OUT, cv2.imread('{src}.png', cv2.IMREAD_GRAYSCALE), [cv2.IMWRITE_JPEG_QUALITY, 90])", True)

    vips = {"q80": "--Q 80", "progressive": "--Q 85 --interlace", "optimise": "--Q 85 --optimize-coding",
            "s444": "--Q 85 --subsample-mode off", "restart": "--Q 85 --restart-interval 2"}
    j += table("rgb", "jpeg", "vips", "jpg", vips, f"{VIPS} jpegsave {{src}}.png @OUT@ --strip {{options}}")
    j += each("grey", "jpeg", "vips", "q80", "jpg", f"{VIPS} jpegsave {{src}}.png @OUT@ --strip --Q 80")

    ff = {"yuvj420": "-pix_fmt yuvj420p -q:v 3", "yuvj422": "-pix_fmt yuvj422p -q:v 3",
          "yuvj444": "-pix_fmt yuvj444p -q:v 2", "huffman_default": "-pix_fmt yuvj420p -q:v 8 -huffman default"}
    j += table("rgb", "jpeg", "ffmpeg", "jpg", ff, f"{FFMPEG} -i {{src}}.png {{options}} -f mjpeg @OUT@")
    j += each("rgb", "jpeg", "ffmpeg", "lossless_ljpeg", "jpg", f"{FFMPEG} -i {{src}}.png -c:v ljpeg -pix_fmt bgr0 {IMAGE} @OUT@")
    j += each("grey", "jpeg", "ffmpeg", "jpegls", "jpg", f"{FFMPEG} -i {{src}}.png -c:v jpegls -pix_fmt gray {IMAGE} @OUT@")

    # JNG: JPEG data in a PNG-like container, with an alpha channel from the RGBA pictures.
    j += each("rgb", "jng", "imagemagick", "q85", "jng", f"{IM} {{src}}.png -strip -quality 85 jng:@OUT@")
    j += each("rgba", "jng", "imagemagick", "alpha", "jng", f"{IM} {{src}}.png -strip -quality 85 jng:@OUT@")
    j += each("grey", "jng", "imagemagick", "grey", "jng", f"{IM} {{src}}.png -strip -quality 85 jng:@OUT@")
    return j
