"""GIF (interlaced, transparent, palettes of 2 to 256 colours, several frames) and WebP
(lossy, lossless, with alpha) files: ImageMagick, GraphicsMagick, PIL, netpbm, libvips,
ffmpeg, OpenCV and the WebP tools."""
from corpus_jobs import each, table
from tools import IM, GM, VIPS, FFMPEG, IMAGE


def jobs():
    j = []
    im = {"c256": "-colors 256 gif:", "c2": "-colors 2 gif:", "c4": "-colors 4 gif:",
          "c16_interlaced": "-colors 16 -interlace GIF gif:", "dither_none": "+dither -colors 64 gif:",
          "gif87": "-colors 32 gif87:"}
    j += table("rgb", "gif", "imagemagick", "gif", im, f"{IM} {{src}}.png -strip {{options}}@OUT@")
    j += each("rgba", "gif", "imagemagick", "transparent", "gif", f"{IM} {{src}}.png -strip -colors 64 gif:@OUT@")
    j += each("rgb", "gif", "imagemagick", "frames3", "gif",
              f"{IM} {{src}}.png -strip \\( +clone -negate \\) \\( -clone 0 -flop \\) -delay 10 -loop 0 gif:@OUT@")
    j += each("grey", "gif", "imagemagick", "grey", "gif", f"{IM} {{src}}.png -strip gif:@OUT@")
    j += each("bilevel", "gif", "imagemagick", "mono", "gif", f"{IM} {{src}}.png -strip gif:@OUT@")

    j += each("rgb", "gif", "graphicsmagick", "c256", "gif", f"{GM} {{src}}.png -strip gif:@OUT@")
    j += each("rgb", "gif", "graphicsmagick", "interlaced", "gif", f"{GM} {{src}}.png -strip -colors 8 -interlace Line gif:@OUT@")

    pil = {"adaptive": "im.convert('P', palette=Image.Palette.ADAPTIVE, colors=200).save(OUT, 'GIF')",
           "interlaced": "im.quantize(16).save(OUT, 'GIF', interlace=True)",
           "not_interlaced": "im.quantize(16).save(OUT, 'GIF', interlace=False)",
           "transparency": "im.quantize(8).save(OUT, 'GIF', transparency=0)",
           "optimise": "im.quantize(100).save(OUT, 'GIF', optimize=True)",
           "frames": "im.quantize(64).save(OUT, 'GIF', save_all=True, append_images=[im.rotate(180).quantize(64), im.quantize(4)], duration=100, loop=0)"}
    j += table("rgb", "gif", "pil", "gif", pil, f"im = Image.open('{{src}}.png')\n{{options}}", True)
    j += each("rgba", "gif", "pil", "alpha", "gif", "Image.open('{src}.png').save(OUT, 'GIF')", True)
    j += each("grey", "gif", "pil", "grey", "gif", "Image.open('{src}.png').save(OUT, 'GIF')", True)

    j += each("rgb", "gif", "netpbm", "plain", "gif", "pnmquant 256 {src}.ppm 2>/dev/null | pamtogif > @OUT@")
    j += each("rgb", "gif", "netpbm", "interlaced_transparent", "gif",
              "pnmquant 16 {src}.ppm 2>/dev/null | pamtogif -interlace -transparent =rgb:c8/5a/1e > @OUT@")
    j += each("bilevel", "gif", "netpbm", "mono", "gif", "pamtogif {src}.pbm > @OUT@")
    j += each("rgb", "gif", "vips", "cgif", "gif", f"{VIPS} gifsave {{src}}.png @OUT@ --strip")
    j += each("rgb", "gif", "ffmpeg", "gif", "gif", f"{FFMPEG} -i {{src}}.png {IMAGE} @OUT@")

    webp = {"q75": "-q 75", "q100": "-q 100", "lossless": "-lossless", "lossless_z9": "-lossless -z 9",
            "near_lossless": "-near_lossless 60", "sharp_yuv": "-q 80 -sharp_yuv", "method0": "-q 50 -m 0",
            "segments1": "-q 60 -segments 1 -sns 0"}
    j += table("rgb", "webp", "cwebp", "webp", webp, f"cwebp -quiet {{options}} {{src}}.png -o @OUT@")
    j += table("rgba", "webp", "cwebp", "webp", {"q75": "-q 75", "lossless": "-lossless", "alpha_q50": "-q 80 -alpha_q 50", "exact": "-lossless -exact"}, f"cwebp -quiet {{options}} {{src}}.png -o @OUT@")
    j += each("grey", "webp", "cwebp", "q75", "webp", "cwebp -quiet -q 75 {src}.png -o @OUT@")
    j += each("large_rgb", "webp", "cwebp", "q80", "webp", "cwebp -quiet -q 80 {src}.png -o @OUT@")
    j += each("rgb", "webp", "imagemagick", "q80", "webp", f"{IM} {{src}}.png -strip -quality 80 webp:@OUT@")
    j += each("rgba", "webp", "imagemagick", "lossless", "webp", f"{IM} {{src}}.png -strip -define webp:lossless=true webp:@OUT@")
    j += each("rgb", "webp", "pil", "q70", "webp", "Image.open('{src}.png').save(OUT, 'WEBP', quality=70)", True)
    j += each("rgba", "webp", "pil", "lossless", "webp", "Image.open('{src}.png').save(OUT, 'WEBP', lossless=True)", True)
    j += each("rgb", "webp", "opencv", "q90", "webp", "assert cv2.imwrite(OUT, cv2.imread('{src}.png'), [cv2.IMWRITE_WEBP_QUALITY, 90])", True)
    j += each("rgb", "webp", "opencv", "lossless", "webp", "assert cv2.imwrite(OUT, cv2.imread('{src}.png'), [cv2.IMWRITE_WEBP_QUALITY, 101])", True)
    j += each("rgb", "webp", "vips", "q75", "webp", f"{VIPS} webpsave {{src}}.png @OUT@ --strip --Q 75")
    j += each("rgba", "webp", "vips", "lossless", "webp", f"{VIPS} webpsave {{src}}.png @OUT@ --strip --lossless")
    j += each("rgb", "webp", "ffmpeg", "libwebp", "webp", f"{FFMPEG} -i {{src}}.png -c:v libwebp -quality 70 {IMAGE} @OUT@")
    return j
