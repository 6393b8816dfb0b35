#!/usr/bin/python3
# Draws the program's icon, a heron standing in mist, from one set of shapes: the
# scalable SVG and the PNG sizes are written from the same coordinates (a 256 grid),
# the PNGs drawn four times larger and scaled down for smooth edges.
# Run from anywhere: /usr/bin/python3 resources/desktop/make_icons.py
import math
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))

SKY_TOP = (38, 66, 96)
SKY_BOTTOM = (126, 164, 186)
BIRD = (244, 246, 248)
BEAK = (232, 163, 60)
LEGS = (200, 206, 214)
EYE = (30, 40, 52)
MIST = (255, 255, 255, 150)

CORNER = 48
FRAME = (16, 16, 240, 240)


def cubic(p0, p1, p2, p3, steps=32):
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append(tuple(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d
                         for a, b, c, d in zip(p0, p1, p2, p3)))
    return out


def ellipse(cx, cy, rx, ry, degrees, steps=72):
    a = math.radians(degrees)
    pts = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x, y = rx * math.cos(t), ry * math.sin(t)
        pts.append((cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a)))
    return pts


BODY_SHAPE = (152, 138, 50, 24, -18)
BODY = ellipse(*BODY_SHAPE)
TAIL = [(190, 132), (230, 150), (188, 152)]
NECK_CONTROL = ((122, 130), (72, 118), (132, 82), (98, 62))
NECK_WIDTH = 13
HEAD = (98, 60, 11)
BEAK_SHAPE = [(92, 53), (40, 72), (94, 66)]
EYE_DOT = (99, 57, 2.5)
LEG_LINES = [((146, 158), (140, 204)), ((160, 156), (168, 202))]
LEG_WIDTH = 5
MIST_BARS = [(28, 168, 118, 180), (40, 190, 214, 204), (70, 212, 232, 224)]


def hexcolor(c):
    return "#%02x%02x%02x" % c[:3]


def points(pts):
    return " ".join("%.2f,%.2f" % p for p in pts)


def write_svg(path):
    x0, y0, x1, y1 = FRAME
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
        '  <defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
        % (hexcolor(SKY_TOP), hexcolor(SKY_BOTTOM)),
        '  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="url(#sky)"/>'
        % (x0, y0, x1 - x0, y1 - y0, CORNER),
    ]
    for (a, b) in LEG_LINES:
        parts.append('  <line x1="%d" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="%d" '
                     'stroke-linecap="round"/>' % (a + b + (hexcolor(LEGS), LEG_WIDTH)))
    parts.append('  <polygon points="%s" fill="%s"/>' % (points(TAIL), hexcolor(BIRD)))
    parts.append('  <ellipse cx="%d" cy="%d" rx="%d" ry="%d" transform="rotate(%d %d %d)" fill="%s"/>'
                 % (BODY_SHAPE[:4] + (BODY_SHAPE[4], BODY_SHAPE[0], BODY_SHAPE[1], hexcolor(BIRD))))
    p0, p1, p2, p3 = NECK_CONTROL
    parts.append('  <path d="M%d,%d C%d,%d %d,%d %d,%d" fill="none" stroke="%s" stroke-width="%d" '
                 'stroke-linecap="round"/>' % (p0 + p1 + p2 + p3 + (hexcolor(BIRD), NECK_WIDTH)))
    parts.append('  <polygon points="%s" fill="%s"/>' % (points(BEAK_SHAPE), hexcolor(BEAK)))
    parts.append('  <circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (HEAD + (hexcolor(BIRD),)))
    parts.append('  <circle cx="%d" cy="%d" r="%.1f" fill="%s"/>' % (EYE_DOT + (hexcolor(EYE),)))
    for (a, b, c, d) in MIST_BARS:
        h = d - b
        parts.append('  <rect x="%d" y="%d" width="%d" height="%d" rx="%.1f" fill="#ffffff" '
                     'fill-opacity="%.3f"/>' % (a, b, c - a, h, h / 2, MIST[3] / 255))
    parts.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(parts) + "\n")


def draw_png(size, path):
    k = size * 4 / 256.0
    big = size * 4

    def s(p):
        return (p[0] * k, p[1] * k)

    sky = Image.new("RGBA", (big, big))
    for y in range(big):
        t = min(max((y / k - FRAME[1]) / (FRAME[3] - FRAME[1]), 0.0), 1.0)
        c = tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM))
        sky.paste(c + (255,), (0, y, big, y + 1))
    mask = Image.new("L", (big, big), 0)
    ImageDraw.Draw(mask).rounded_rectangle([v * k for v in FRAME], radius=CORNER * k, fill=255)
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    img.paste(sky, (0, 0), mask)

    d = ImageDraw.Draw(img)

    def round_line(pts, width, colour):
        w = width * k
        d.line([s(p) for p in pts], fill=colour, width=round(w), joint="curve")
        for p in (pts[0], pts[-1]):
            x, y = s(p)
            d.ellipse([x - w / 2, y - w / 2, x + w / 2, y + w / 2], fill=colour)

    for (a, b) in LEG_LINES:
        round_line([a, b], LEG_WIDTH, LEGS)
    d.polygon([s(p) for p in TAIL], fill=BIRD)
    d.polygon([s(p) for p in BODY], fill=BIRD)
    # Discs along the curve: a wide polyline of short segments leaves seams at its joints.
    r = NECK_WIDTH * k / 2
    for p in cubic(*NECK_CONTROL, steps=256):
        x, y = s(p)
        d.ellipse([x - r, y - r, x + r, y + r], fill=BIRD)
    d.polygon([s(p) for p in BEAK_SHAPE], fill=BEAK)
    for (cx, cy, r), colour in ((HEAD, BIRD), (EYE_DOT, EYE)):
        d.ellipse([(cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k], fill=colour)

    mist = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    m = ImageDraw.Draw(mist)
    for (a, b, c, e) in MIST_BARS:
        m.rounded_rectangle([a * k, b * k, c * k, e * k], radius=(e - b) * k / 2, fill=MIST)
    img = Image.alpha_composite(img, mist)
    img.resize((size, size), Image.LANCZOS).save(path, optimize=True)


def main():
    write_svg(os.path.join(HERE, "mistheron.svg"))
    for size in (48, 128, 256):
        draw_png(size, os.path.join(HERE, "mistheron-%d.png" % size))


if __name__ == "__main__":
    main()
