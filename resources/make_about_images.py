#!/usr/bin/python3
"""Draws the about box's picture and the three pen-interface pictures of resources/images/.

The PNG files are committed; run this only after changing a drawing:

    /usr/bin/python3 resources/make_about_images.py
"""

import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images")
INK = (64, 64, 64, 255)
MIST = (196, 212, 226, 255)
OVERSAMPLE = 4


def canvas(w, h, fill=(0, 0, 0, 0)):
    image = Image.new("RGBA", (w * OVERSAMPLE, h * OVERSAMPLE), fill)
    return image, ImageDraw.Draw(image)


def save(image, w, h, name):
    image.resize((w, h), Image.LANCZOS).save(os.path.join(OUT, name))


def s(pts):
    return [(x * OVERSAMPLE, y * OVERSAMPLE) for x, y in pts]


def about():
    w, h = 320, 120
    image, d = canvas(w, h, (255, 255, 255, 255))
    for i in range(6):
        y = 70 + i * 8
        d.line(s([(0, y), (w, y - 10)]), fill=MIST, width=3 * OVERSAMPLE)
    # A standing heron: body, neck, head and beak, two legs.
    d.ellipse(s([(40, 36), (96, 62)]), fill=INK)
    d.line(s([(88, 44), (104, 22), (100, 10)]), fill=INK, width=5 * OVERSAMPLE)
    d.ellipse(s([(95, 4), (109, 15)]), fill=INK)
    d.polygon(s([(107, 8), (128, 11), (107, 13)]), fill=INK)
    d.line(s([(62, 60), (60, 100)]), fill=INK, width=2 * OVERSAMPLE)
    d.line(s([(72, 60), (76, 100)]), fill=INK, width=2 * OVERSAMPLE)
    # The name in block strokes: M I S T H E R O N.
    x0, top, bottom = 146, 44, 76
    letters = {
        "M": [[(0, 1), (0, 0), (0.5, 0.6), (1, 0), (1, 1)]],
        "I": [[(0.5, 0), (0.5, 1)]],
        "S": [[(1, 0), (0, 0), (0, 0.5), (1, 0.5), (1, 1), (0, 1)]],
        "T": [[(0, 0), (1, 0)], [(0.5, 0), (0.5, 1)]],
        "H": [[(0, 0), (0, 1)], [(1, 0), (1, 1)], [(0, 0.5), (1, 0.5)]],
        "E": [[(1, 0), (0, 0), (0, 1), (1, 1)], [(0, 0.5), (0.8, 0.5)]],
        "R": [[(0, 1), (0, 0), (1, 0), (1, 0.5), (0, 0.5), (1, 1)]],
        "O": [[(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)]],
        "N": [[(0, 1), (0, 0), (1, 1), (1, 0)]],
    }
    lw, gap = 12, 6
    for i, ch in enumerate("MISTHERON"):
        x = x0 + i * (lw + gap)
        for stroke in letters[ch]:
            pts = [(x + u * lw, top + v * (bottom - top)) for u, v in stroke]
            d.line(s(pts), fill=INK, width=3 * OVERSAMPLE, joint="curve")
    save(image, w, h, "about_free.png")


def monitor(d, x, y, w, h):
    d.rectangle(s([(x, y), (x + w, y + h)]), outline=INK, width=3 * OVERSAMPLE)
    d.line(s([(x + w / 2, y + h), (x + w / 2, y + h + 8)]), fill=INK, width=3 * OVERSAMPLE)
    d.line(s([(x + w / 2 - 12, y + h + 8), (x + w / 2 + 12, y + h + 8)]), fill=INK, width=3 * OVERSAMPLE)


def tablet(d, x, y, w, h):
    d.rounded_rectangle(s([(x, y), (x + w, y + h)]), radius=4 * OVERSAMPLE, outline=INK, width=3 * OVERSAMPLE)


def pen(d, x, y):
    d.line(s([(x, y), (x + 18, y - 24)]), fill=INK, width=4 * OVERSAMPLE)


def hand(d, x, y):
    d.ellipse(s([(x - 5, y - 5), (x + 5, y + 5)]), outline=INK, width=2 * OVERSAMPLE)


def api_pictures():
    w, h = 96, 72
    image, d = canvas(w, h)
    monitor(d, 20, 4, 56, 34)
    tablet(d, 26, 54, 44, 14)
    pen(d, 48, 60)
    save(image, w, h, "api_wintab.png")

    image, d = canvas(w, h)
    tablet(d, 14, 10, 68, 52)
    pen(d, 50, 44)
    save(image, w, h, "api_tabletpc.png")

    image, d = canvas(w, h)
    monitor(d, 20, 4, 56, 34)
    hand(d, 36, 20)
    tablet(d, 26, 54, 44, 14)
    pen(d, 48, 60)
    save(image, w, h, "api_touch_wintab.png")


if __name__ == "__main__":
    about()
    api_pictures()
