#!/usr/bin/env python3
# Draws the built-in tip pictures of the picture brushes. Run once from this folder;
# the PNGs it writes are committed. Pure Python: shapes are coverage functions
# sampled 4 x 4 per pixel, written as 8-bit RGBA PNGs.
import math
import random
import struct
import zlib

SS = 4


def png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def render(path, w, h, shade):
    """shade(u, v) -> (r, g, b, a) with u, v in 0..1 and a in 0..1, or None."""
    out = []
    for y in range(h):
        for x in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for j in range(SS):
                for i in range(SS):
                    c = shade((x + (i + 0.5) / SS) / w, (y + (j + 0.5) / SS) / h)
                    if c is None:
                        continue
                    r, g, b, a = c
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            if a <= 0:
                out += [0, 0, 0, 0]
            else:
                out += [int(acc[0] / acc[3] + 0.5), int(acc[1] / acc[3] + 0.5), int(acc[2] / acc[3] + 0.5),
                        int(a * 255 + 0.5)]
    png(path, w, h, out)


def ink(a, rgb=(0, 0, 0)):
    return (rgb[0], rgb[1], rgb[2], max(0.0, min(1.0, a)))


def ellipse(u, v, cx, cy, rx, ry, angle=0.0):
    ca, sa = math.cos(angle), math.sin(angle)
    du, dv = u - cx, v - cy
    x = (du * ca + dv * sa) / rx
    y = (-du * sa + dv * ca) / ry
    return x * x + y * y <= 1.0


def star(u, v, points, inner, rot=0.0):
    du, dv = u - 0.5, v - 0.5
    r = math.hypot(du, dv)
    a = math.atan2(dv, du) + rot
    sector = 2 * math.pi / points
    t = abs(((a % sector) / sector) - 0.5) * 2  # 1 at a tip, 0 between
    limit = inner + (0.48 - inner) * t
    return r <= limit


def hirafude(u, v):
    # A flat brush print: a wide band with ragged bristle streaks.
    rnd = random.Random(7)
    if not (0.1 <= v <= 0.9 and 0.2 <= u <= 0.8):
        return None
    k = int(v * 40)
    rnd.seed(k * 31 + 7)
    edge = 0.2 + 0.08 * rnd.random()
    if u < edge or u > 1 - edge + 0.04 * rnd.random():
        return None
    return ink(0.55 + 0.45 * rnd.random())


def leaf(tilt):
    def f(u, v):
        if ellipse(u, v, 0.5, 0.5, 0.42, 0.2, tilt):
            vein = abs((u - 0.5) * math.sin(tilt) - (v - 0.5) * math.cos(tilt)) < 0.012
            return ink(0.6 if vein else 1.0)
        return None
    return f


def flower(u, v):
    du, dv = u - 0.5, v - 0.5
    r = math.hypot(du, dv)
    if r < 0.1:
        return ink(1.0, (240, 200, 40))
    a = math.atan2(dv, du)
    petal = 0.28 + 0.16 * abs(math.cos(2.5 * a))
    if r <= petal:
        return ink(1.0, (230, 90, 140))
    return None


def particle(u, v):
    r = math.hypot(u - 0.5, v - 0.5) / 0.48
    if r >= 1:
        return None
    return ink((1 - r) ** 1.5)


def stalk(width, wave):
    # Roller tiles run along x: a stem with leaves, repeated end to end.
    def f(u, v):
        centre = 0.5 + wave * math.sin(u * 2 * math.pi)
        if abs(v - centre) < width:
            return ink(1.0, (40, 110, 40))
        if ellipse(u, v, 0.3, centre - 0.18, 0.14, 0.06, -0.6) or ellipse(u, v, 0.7, centre + 0.18, 0.14, 0.06, 0.6):
            return ink(1.0, (60, 150, 60))
        return None
    return f


def arrow(u, v):
    if 0.62 <= u <= 0.95 and abs(v - 0.5) <= (0.95 - u) * 1.1:
        return ink(1.0)
    if 0.05 <= u < 0.66 and abs(v - 0.5) < 0.09:
        return ink(1.0)
    return None


def ramen(u, v):
    for k in range(4):
        c = 0.2 + 0.2 * k + 0.05 * math.sin(u * 4 * math.pi + k)
        if abs(v - c) < 0.035:
            return ink(1.0, (235, 205, 120))
    return None


def heron(colour):
    # A standing bird: body, neck, head and bill, legs.
    def f(u, v):
        if ellipse(u, v, 0.5, 0.5, 0.22, 0.12, -0.3):
            return ink(1.0, colour)
        if 0.56 <= u <= 0.64 and 0.2 <= v <= 0.45:
            return ink(1.0, colour)
        if ellipse(u, v, 0.62, 0.18, 0.06, 0.045):
            return ink(1.0, colour)
        if 0.66 <= u <= 0.82 and abs(v - 0.18) < 0.012:
            return ink(1.0, (200, 160, 40))
        if (abs(u - 0.46) < 0.012 or abs(u - 0.52) < 0.012) and 0.58 <= v <= 0.92:
            return ink(1.0, (80, 80, 80))
        return None
    return f


def main():
    render("bb_hirafude_rnd.png", 64, 64, hirafude)
    render("bb_leaf.png", 64, 64, leaf(0.5))
    render("bb_leaf2.png", 64, 64, leaf(-0.9))
    render("bb_flower.png", 64, 64, flower)
    render("bb_particle.png", 32, 32, particle)
    render("bb_star.png", 64, 64, lambda u, v: ink(1.0) if star(u, v, 5, 0.2) else None)
    render("bb_star2.png", 64, 64, lambda u, v: ink(1.0, (250, 210, 60)) if star(u, v, 5, 0.22, 0.3) else None)
    render("bb_star3.png", 64, 64, lambda u, v: ink(1.0) if star(u, v, 4, 0.12) else None)
    render("bb_stalk.png", 64, 32, stalk(0.04, 0.0))
    render("bb_stalk2.png", 64, 32, stalk(0.03, 0.08))
    render("bb_stalk3.png", 96, 32, stalk(0.05, 0.12))
    render("bb_arrow.png", 48, 24, arrow)
    render("bb_ramen.png", 64, 32, ramen)
    render("bb_mistheron.png", 64, 64, heron((90, 110, 150)))
    render("bb_mistheron2.png", 64, 64, heron((30, 30, 30)))
    render("bb_mistheron3.png", 64, 32, heron((120, 140, 200)))


if __name__ == "__main__":
    main()
