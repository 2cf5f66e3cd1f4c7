"""The source pictures every writer starts from, made the same on every run: cuts of the
project's photographs and synthetic pictures (flat colours, gradients, noise from a fixed
seed) at ordinary and odd sizes. Each picture is written once in the plain forms the writers
read: PNG and uncompressed TIFF (8 or 16 bits; for colour also palette and CMYK TIFFs), PNM (PPM/PGM/PBM/PAM, raw), and for high dynamic range a float TIFF,
a PFM and a float OpenEXR."""
import os

import cv2
import numpy as np
from PIL import Image

# The picture sets, by kind: name -> (width, height). Most writers take every picture of a
# kind; the large ones only a few writers take (LARGE).
RGB = {"photo_320x240": (320, 240), "photo_64x48": (64, 48), "photo_257x131": (257, 131),
       "photo_3x7": (3, 7), "pixel_1x1": (1, 1), "gradient_100x75": (100, 75),
       "noise_17x13": (17, 13), "flat_33x1": (33, 1), "flat_1x33": (1, 33)}
GREY = {"gravel_320x240": (320, 240), "brick_64x48": (64, 48), "gradient_257x131": (257, 131),
        "noise_17x13": (17, 13), "flat_7x3": (7, 3), "pixel_1x1": (1, 1), "grass_129x97": (129, 97)}
RGBA = {"photo_ramp_64x48": (64, 48), "gradient_257x131": (257, 131), "noise_17x13": (17, 13),
        "disc_100x75": (100, 75), "pixel_1x1": (1, 1), "photo_ramp_3x7": (3, 7)}
BILEVEL = {"gravel_320x240": (320, 240), "brick_64x48": (64, 48), "stripes_257x131": (257, 131),
           "noise_17x13": (17, 13), "pixel_1x1": (1, 1), "checks_33x1": (33, 1), "noise_9x40": (9, 40)}
RGB16 = {"normal_320x240": (320, 240), "normal_64x48": (64, 48), "gradient_257x131": (257, 131),
         "noise_17x13": (17, 13), "pixel_1x1": (1, 1)}
GREY16 = {"chessboard_200x200": (200, 200), "gravel_64x48": (64, 48), "gradient_257x131": (257, 131),
          "noise_17x13": (17, 13), "pixel_1x1": (1, 1)}
FLOAT = {"forest_320x160": (320, 160), "city_128x64": (128, 64), "gradient_257x131": (257, 131),
         "noise_17x13": (17, 13), "pixel_1x1": (1, 1)}
FLOAT_GREY = {"gradient_100x75": (100, 75), "noise_17x13": (17, 13), "pixel_1x1": (1, 1)}
LARGE_RGB = {"photo_2048x1536": (2048, 1536)}
LARGE_GREY = {"gravel_3000x200": (3000, 200), "grass_1024x2500": (1024, 2500)}

KINDS = {"rgb": RGB, "grey": GREY, "rgba": RGBA, "bilevel": BILEVEL, "rgb16": RGB16, "grey16": GREY16,
         "float": FLOAT, "floatgrey": FLOAT_GREY, "large_rgb": LARGE_RGB, "large_grey": LARGE_GREY}


def _photo(path, size, box=None, mode="RGB"):
    image = Image.open(path)
    image = image.convert(mode) if mode else image
    if box:
        image = image.crop(box)
    return image.resize(size, Image.LANCZOS)


def _gradient(w, h, channels, top):
    x = np.linspace(0.0, 1.0, w)[None, :].repeat(h, 0)
    y = np.linspace(0.0, 1.0, h)[:, None].repeat(w, 1)
    planes = [x, y, (x + y) / 2, 1.0 - x][:channels]
    return np.stack(planes, -1) * top


def _rgb(name, w, h, rng, testdata):
    if name.startswith("photo_2048"):
        ground = np.asarray(Image.open(testdata + "/ground_1024.png").convert("RGB"))
        tiled = np.concatenate([ground, ground[:, ::-1]], 1)
        return np.concatenate([tiled, tiled[::-1]], 0)[:h, :w]
    if name.startswith("photo"):
        # A cut of up to 4 x the picture's size (at least 8 x 8), within the photograph.
        scale = min(4.0, 800 / max(w, 8), 800 / max(h, 8))
        box = (200, 200, 200 + round(scale * max(w, 8)), 200 + round(scale * max(h, 8)))
        return np.asarray(_photo(testdata + "/ground_1024.png", (w, h), box))
    if name.startswith("gradient"):
        return np.round(_gradient(w, h, 3, 255)).astype(np.uint8)
    if name.startswith("noise"):
        return rng.integers(0, 256, (h, w, 3), dtype=np.uint8)
    if name.startswith("flat"):
        return np.full((h, w, 3), (200, 90, 30), np.uint8)
    return np.full((h, w, 3), (12, 200, 99), np.uint8)


def _grey(name, w, h, rng, testdata, shared):
    if name.startswith("gravel_3000"):
        gravel = np.asarray(Image.open(testdata + "/gravel_512.png").convert("L"))
        return np.tile(gravel, (1, 6))[:h, :w]
    if name.startswith("grass_1024"):
        grass = np.asarray(Image.open(shared + "/grass_gray_512.png").convert("L"))
        return np.tile(grass, (5, 2))[:h, :w]
    if name.startswith("gravel"):
        return np.asarray(_photo(testdata + "/gravel_512.png", (w, h), mode="L"))
    if name.startswith("brick"):
        return np.asarray(_photo(testdata + "/brick_oblique_512.png", (w, h), mode="L"))
    if name.startswith("grass"):
        return np.asarray(_photo(shared + "/grass_gray_512.png", (w, h), (0, 0, 387, 291), mode="L"))
    if name.startswith("gradient"):
        return np.round(_gradient(w, h, 1, 255)[..., 0]).astype(np.uint8)
    if name.startswith("noise"):
        return rng.integers(0, 256, (h, w), dtype=np.uint8)
    if name.startswith("flat"):
        return np.full((h, w), 77, np.uint8)
    return np.full((h, w), 180, np.uint8)


def _alpha(name, w, h, rng):
    if name.startswith("disc"):
        y, x = np.mgrid[0:h, 0:w]
        inside = (x - w / 2) ** 2 + (y - h / 2) ** 2 < (min(w, h) / 2.5) ** 2
        return np.where(inside, 255, 0).astype(np.uint8)
    if name.startswith("noise"):
        return rng.integers(0, 256, (h, w), dtype=np.uint8)
    if name.startswith("pixel"):
        return np.full((h, w), 128, np.uint8)
    return np.round(np.linspace(0, 255, h))[:, None].repeat(w, 1).astype(np.uint8)


def _bilevel(name, w, h, rng, testdata):
    if name.startswith("gravel"):
        return np.asarray(_photo(testdata + "/gravel_512.png", (w, h), mode="L")) > 128
    if name.startswith("brick"):
        return np.asarray(_photo(testdata + "/brick_oblique_512.png", (w, h), mode="L")) > 110
    if name.startswith("stripes"):
        y, x = np.mgrid[0:h, 0:w]
        return ((x // 5 + y // 3) % 2 == 0) | (x % 17 == 0)
    if name.startswith("noise"):
        return rng.integers(0, 2, (h, w)).astype(bool)
    if name.startswith("checks"):
        return (np.arange(w)[None, :] % 2 == 0).repeat(h, 0)
    return np.ones((h, w), bool)


def _high(name, w, h, rng, testdata, channels):
    if name.startswith("normal"):
        image = cv2.imread(testdata + "/ground_normal16_1024.png", cv2.IMREAD_UNCHANGED)[..., ::-1]
        return cv2.resize(image[100:100 + 3 * h if h > 1 else 101, 100:100 + 3 * w if w > 1 else 101], (w, h),
                          interpolation=cv2.INTER_AREA)
    if name.startswith("chessboard"):
        return cv2.imread(testdata + "/chessboard_u16_be_200.tif", cv2.IMREAD_UNCHANGED)
    if name.startswith("gravel"):
        grey = np.asarray(_photo(testdata + "/gravel_512.png", (w, h), mode="L")).astype(np.uint16)
        return grey * 257 + rng.integers(0, 200, (h, w), dtype=np.uint16)
    if name.startswith("gradient"):
        g = np.round(_gradient(w, h, channels, 65535)).astype(np.uint16)
        return g if channels > 1 else g[..., 0]
    if name.startswith("noise"):
        return rng.integers(0, 65536, (h, w, channels) if channels > 1 else (h, w), dtype=np.uint16)
    return np.full((h, w, channels) if channels > 1 else (h, w), 40000, np.uint16)


def _float(name, w, h, rng, testdata, channels):
    if name.startswith("forest"):
        image = cv2.imread(testdata + "/forest_float32_1024x512.exr", cv2.IMREAD_UNCHANGED)[..., ::-1]
        return cv2.resize(image[:, :, :3], (w, h), interpolation=cv2.INTER_AREA).astype(np.float32)
    if name.startswith("city"):
        image = cv2.imread(testdata + "/city_half_512x256.exr", cv2.IMREAD_UNCHANGED)[..., ::-1]
        return cv2.resize(image[:, :, :3], (w, h), interpolation=cv2.INTER_AREA).astype(np.float32)
    if name.startswith("gradient"):
        g = _gradient(w, h, max(channels, 1), 4.0).astype(np.float32)
        return g if channels > 1 else g[..., 0]
    if name.startswith("noise"):
        shape = (h, w, channels) if channels > 1 else (h, w)
        return (rng.random(shape, dtype=np.float32) * 2.0).astype(np.float32)
    return np.full((h, w, channels) if channels > 1 else (h, w), 0.75, np.float32)


def _write_pnm(path, array, maxval):
    """Raw PNM of 1 or 3 channels (PGM/PPM), big-endian when maxval > 255."""
    h, w = array.shape[:2]
    magic = b"P6" if array.ndim == 3 else b"P5"
    data = array.astype(">u2").tobytes() if maxval > 255 else array.astype(np.uint8).tobytes()
    with open(path, "wb") as f:
        f.write(b"%s\n%d %d\n%d\n" % (magic, w, h, maxval) + data)


def _write_pfm(path, array):
    h, w = array.shape[:2]
    magic = b"PF" if array.ndim == 3 else b"Pf"
    with open(path, "wb") as f:
        f.write(b"%s\n%d %d\n-1.0\n" % (magic, w, h) + array[::-1].astype("<f4").tobytes())


def make(folder, testdata, shared):
    """Writes every picture into folder as KIND_NAME.EXT and returns {kind: [stem, ...]}."""
    os.makedirs(folder, exist_ok=True)
    made = {}
    for kind, pictures in KINDS.items():
        for name, (w, h) in pictures.items():
            rng = np.random.default_rng(w * 1000 + h)
            stem = os.path.join(folder, f"{kind}_{name}")
            if kind in ("rgb", "large_rgb"):
                rgb = _rgb(name, w, h, rng, testdata)
                Image.fromarray(rgb, "RGB").save(stem + ".png")
                Image.fromarray(rgb, "RGB").save(stem + ".tif")
                Image.fromarray(rgb, "RGB").quantize(64).save(stem + "_palette.tif")
                Image.fromarray(rgb, "RGB").convert("CMYK").save(stem + "_cmyk.tif")
                _write_pnm(stem + ".ppm", rgb, 255)
            elif kind in ("grey", "large_grey"):
                grey = _grey(name, w, h, rng, testdata, shared)
                Image.fromarray(grey, "L").save(stem + ".png")
                Image.fromarray(grey, "L").save(stem + ".tif")
                _write_pnm(stem + ".pgm", grey, 255)
            elif kind == "rgba":
                base = name.replace("_ramp", "")
                rgb = _rgb(base, w, h, rng, testdata)
                rgba = np.dstack([rgb, _alpha(name, w, h, rng)])
                Image.fromarray(rgba, "RGBA").save(stem + ".png")
                Image.fromarray(rgba, "RGBA").save(stem + ".tif")
                with open(stem + ".pam", "wb") as f:
                    f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (w, h)
                            + rgba.tobytes())
            elif kind == "bilevel":
                bits = _bilevel(name, w, h, rng, testdata)
                Image.fromarray(np.where(bits, 255, 0).astype(np.uint8), "L").convert("1").save(stem + ".png")
                Image.fromarray(np.where(bits, 255, 0).astype(np.uint8), "L").convert("1").save(stem + ".pbm")
                Image.fromarray(np.where(bits, 255, 0).astype(np.uint8), "L").convert("1").save(stem + ".tif")
            elif kind in ("rgb16", "grey16"):
                channels = 3 if kind == "rgb16" else 1
                high = _high(name, w, h, rng, testdata, channels)
                cv2.imwrite(stem + ".png", high[..., ::-1] if channels == 3 else high)
                cv2.imwrite(stem + ".tif", high[..., ::-1] if channels == 3 else high)
                _write_pnm(stem + (".ppm" if channels == 3 else ".pgm"), high, 65535)
            else:
                channels = 3 if kind == "float" else 1
                values = _float(name, w, h, rng, testdata, channels)
                _write_pfm(stem + ".pfm", values)
                bgr = values[..., ::-1] if channels == 3 else values
                # Uncompressed: OpenCV's default for float colour is SGI LogLuv, whose photometric
                # interpretation tiffcp would keep under other compressions.
                cv2.imwrite(stem + ".tif", np.ascontiguousarray(bgr), [cv2.IMWRITE_TIFF_COMPRESSION, 1])
                cv2.imwrite(stem + ".exr", np.ascontiguousarray(bgr),
                            [cv2.IMWRITE_EXR_TYPE, cv2.IMWRITE_EXR_TYPE_FLOAT])
            made.setdefault(kind, []).append(os.path.basename(stem))
    return made
