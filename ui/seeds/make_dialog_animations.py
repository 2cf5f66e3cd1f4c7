#!/usr/bin/python3
"""Draws the two looping animations of the seed dialogs and writes them as GIF bytes
into dialog_animations.cpp. Run once by hand after changing a picture (needs Debian's
python3-pil): /usr/bin/python3 ui/seeds/make_dialog_animations.py
The program never encodes GIFs itself; it plays these bytes from memory."""

import io
import os

from PIL import Image, ImageDraw

W, H = 96, 72
BACK_TOP, BACK_BOTTOM = (0, 0, 0), (54, 54, 54)


def background():
    image = Image.new("RGB", (W, H))
    draw = ImageDraw.Draw(image)
    for y in range(H):
        t = y / (H - 1)
        c = tuple(round(a + (b - a) * t) for a, b in zip(BACK_TOP, BACK_BOTTOM))
        draw.line([(0, y), (W - 1, y)], fill=c)
    return image


def dotted_rect(draw, box):
    """Black solid outline, then a dotted white one over it."""
    x0, y0, x1, y1 = box
    draw.rectangle(box, outline=(0, 0, 0))
    points = [(x, y0) for x in range(x0, x1 + 1)] + [(x, y1) for x in range(x0, x1 + 1)]
    points += [(x0, y) for y in range(y0, y1 + 1)] + [(x1, y) for y in range(y0, y1 + 1)]
    for x, y in points:
        if (x + y) % 2 == 0:
            draw.point((x, y), fill=(255, 255, 255))


# ---- Pattern grid: a repeating tile picture, a cell dragged over one tile, the grid ----

CELL = 20
PICTURE = (8, 6, 88, 66)  # 4 x 3 cells


def pattern_picture():
    image = background()
    draw = ImageDraw.Draw(image)
    x0, y0, x1, y1 = PICTURE
    draw.rectangle((x0, y0, x1 - 1, y1 - 1), fill=(214, 196, 160))
    for cy in range(y0, y1, CELL):
        for cx in range(x0, x1, CELL):
            draw.polygon([(cx + 10, cy + 3), (cx + 17, cy + 10), (cx + 10, cy + 17), (cx + 3, cy + 10)],
                         fill=(150, 70, 40))
            draw.ellipse((cx + 8, cy + 8, cx + 12, cy + 12), fill=(238, 226, 200))
    return image


def pattern_frames():
    base = pattern_picture()
    x0, y0 = PICTURE[0] + CELL, PICTURE[1] + CELL  # the picked cell is the second one across and down
    frames = [(base.copy(), 700)]
    for step in range(1, 6):
        frame = base.copy()
        size = CELL * step // 5
        dotted_rect(ImageDraw.Draw(frame), (x0, y0, x0 + size, y0 + size))
        frames.append((frame, 140))
    grid = base.copy()
    draw = ImageDraw.Draw(grid)
    for x in range(PICTURE[0], PICTURE[2] + 1, CELL):
        draw.line([(x, PICTURE[1] - 3), (x, PICTURE[3] + 3)], fill=(208, 208, 208))
    for y in range(PICTURE[1], PICTURE[3] + 1, CELL):
        draw.line([(PICTURE[0] - 3, y), (PICTURE[2] + 3, y)], fill=(208, 208, 208))
    dotted_rect(draw, (x0, y0, x0 + CELL, y0 + CELL))
    frames.append((grid, 1600))
    return frames


# ---- Straighten: a wall photographed at an angle whose corners move onto a rectangle ----

RECT = [(14, 10), (82, 10), (14, 62), (82, 62)]      # top-left, top-right, bottom-left, bottom-right
OBLIQUE = [(26, 8), (76, 16), (10, 64), (86, 56)]


def bricks(width, height):
    image = Image.new("RGB", (width, height), (200, 196, 186))
    draw = ImageDraw.Draw(image)
    brick_w, brick_h = 16, 8
    for row in range(0, height // brick_h + 1):
        shift = (brick_w // 2) * (row % 2)
        for col in range(-1, width // brick_w + 1):
            x = col * brick_w + shift
            y = row * brick_h
            shade = (168 + 14 * ((row * 3 + col) % 3), 70 + 8 * ((row + col) % 2), 52)
            draw.rectangle((x + 1, y + 1, x + brick_w - 1, y + brick_h - 1), fill=shade)
    return image


def solve(matrix, vector):
    n = len(vector)
    rows = [list(matrix[i]) + [vector[i]] for i in range(n)]
    for c in range(n):
        pivot = max(range(c, n), key=lambda r: abs(rows[r][c]))
        rows[c], rows[pivot] = rows[pivot], rows[c]
        for r in range(n):
            if r != c:
                f = rows[r][c] / rows[c][c]
                rows[r] = [a - f * b for a, b in zip(rows[r], rows[c])]
    return [rows[i][n] / rows[i][i] for i in range(n)]


def perspective_coefficients(quad, width, height):
    """Coefficients that map output pixels inside quad to source pixels of a width x height picture."""
    source = [(0, 0), (width, 0), (0, height), (width, height)]
    matrix, vector = [], []
    for (x, y), (u, v) in zip(quad, source):
        matrix.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        vector.append(u)
        matrix.append([0, 0, 0, x, y, 1, -v * x, -v * y])
        vector.append(v)
    return solve(matrix, vector)


def straighten_frame(quad, wall):
    frame = background()
    mask = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask).polygon([quad[0], quad[1], quad[3], quad[2]], fill=255)
    warped = wall.transform((W, H), Image.PERSPECTIVE, perspective_coefficients(quad, *wall.size),
                            Image.NEAREST)
    frame.paste(warped, (0, 0), mask)
    draw = ImageDraw.Draw(frame)
    outline = [quad[0], quad[1], quad[3], quad[2], quad[0]]
    draw.line(outline, fill=(0, 0, 0))
    for a, b in zip(outline, outline[1:]):
        steps = max(abs(b[0] - a[0]), abs(b[1] - a[1]))
        for s in range(0, steps + 1, 2):
            draw.point((round(a[0] + (b[0] - a[0]) * s / steps), round(a[1] + (b[1] - a[1]) * s / steps)),
                       fill=(255, 255, 255))
    for x, y in quad:
        draw.rectangle((x - 2, y - 2, x + 2, y + 2), fill=(208, 208, 208), outline=(32, 32, 32))
    return frame


def straighten_frames():
    wall = bricks(68, 52)
    frames = []
    steps = 7
    for i in range(steps + 1):
        t = i / steps
        quad = [(round(a[0] + (b[0] - a[0]) * t), round(a[1] + (b[1] - a[1]) * t)) for a, b in zip(OBLIQUE, RECT)]
        frames.append((straighten_frame(quad, wall), 900 if i in (0, steps) else 120))
    return frames


def encode(frames):
    palette_source = Image.new("RGB", (W, H * len(frames)))
    for i, (frame, _) in enumerate(frames):
        palette_source.paste(frame, (0, H * i))
    palette = palette_source.quantize(colors=16, method=Image.Quantize.MEDIANCUT)
    images = [frame.quantize(palette=palette, dither=Image.Dither.NONE) for frame, _ in frames]
    out = io.BytesIO()
    images[0].save(out, format="GIF", save_all=True, append_images=images[1:], loop=0,
                   duration=[d for _, d in frames], optimize=False, disposal=1)
    return out.getvalue()


def c_array(name, data):
    lines = [f"extern const unsigned char {name}[] = {{"]
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in data[i:i + 16]) + ",")
    lines.append("};")
    lines.append(f"extern const size_t {name}Size = sizeof({name});")
    return "\n".join(lines)


def main():
    pattern = encode(pattern_frames())
    straighten = encode(straighten_frames())
    here = os.path.dirname(os.path.abspath(__file__))
    text = ["// Generated by make_dialog_animations.py: the GIF bytes of the two seed dialogs' animations.",
            "",
            '#include "ui/seeds/dialog_animations.h"',
            "",
            c_array("kPatternGridAnimation", pattern),
            "",
            c_array("kStraightenAnimation", straighten),
            ""]
    with open(os.path.join(here, "dialog_animations_data.cpp"), "w") as f:
        f.write("\n".join(text))
    print(f"pattern grid {len(pattern)} bytes, straighten {len(straighten)} bytes")


if __name__ == "__main__":
    main()
