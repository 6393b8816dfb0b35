#!/usr/bin/python3
"""Draws the layer list's pictures of resources/images/: the folder icons, the lock,
draft and clip marks, the two mask-link pins and the row gear.

Each picture is drawn four times oversampled and reduced. The PNG files are committed;
run this only after changing a drawing:

    /usr/bin/python3 resources/make_layer_icons.py
"""

import os

from PIL import Image, ImageDraw

import make_images

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images")
S = 4
INK = (60, 60, 60, 255)
PAPER = (250, 222, 140, 255)
PAPER_DARK = (226, 186, 92, 255)


def canvas(w, h):
    img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def done(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def p(pts):
    return [(x * S, y * S) for x, y in pts]


def folder(open_):
    w, h = 41, 30
    img, d = canvas(w, h)
    back = [(3, 4), (15, 4), (18, 8), (37, 8), (37, 26), (3, 26)]
    d.polygon(p(back), fill=PAPER_DARK, outline=INK)
    if open_:
        front = [(8, 13), (40, 13), (35, 26), (3, 26)]
    else:
        front = [(3, 11), (37, 11), (37, 26), (3, 26)]
    d.polygon(p(front), fill=PAPER, outline=INK)
    d.line(p(front + [front[0]]), fill=INK, width=S)
    d.line(p(back + [back[0]]), fill=INK, width=S)
    return done(img, w, h)


def lock():
    w, h = 8, 10
    img, d = canvas(w, h)
    d.arc((1.5 * S, 0.5 * S, 6.5 * S, 6.5 * S), 180, 360, fill=INK, width=int(1.4 * S))
    d.line(p([(1.5, 3.5), (1.5, 5)]), fill=INK, width=int(1.4 * S))
    d.line(p([(6.5, 3.5), (6.5, 5)]), fill=INK, width=int(1.4 * S))
    d.rectangle((0.5 * S, 4.5 * S, 7.5 * S, 9.5 * S), fill=INK)
    d.rectangle((3.5 * S, 6 * S, 4.5 * S, 8 * S), fill=(230, 230, 230, 255))
    return done(img, w, h)


def draft():
    w, h = 12, 12
    img, d = canvas(w, h)
    for i in range(0, 12, 3):
        d.line(p([(1 + i * 0.9, 1), (1 + i * 0.9 + 1.5, 1)]), fill=INK, width=S)
        d.line(p([(1 + i * 0.9, 11), (1 + i * 0.9 + 1.5, 11)]), fill=INK, width=S)
        d.line(p([(1, 1 + i * 0.9), (1, 1 + i * 0.9 + 1.5)]), fill=INK, width=S)
        d.line(p([(11, 1 + i * 0.9), (11, 1 + i * 0.9 + 1.5)]), fill=INK, width=S)
    d.line(p([(4, 8), (8.5, 3.5)]), fill=INK, width=int(1.5 * S))
    return done(img, w, h)


def clip():
    # A hooked arrow pointing down to the layer it clips to; the clip row multiplies it in.
    w, h = 10, 10
    img, d = canvas(w, h)
    d.line(p([(3, 0.5), (3, 6.5), (8, 6.5)]), fill=INK, width=int(1.4 * S), joint="curve")
    d.polygon(p([(6.5, 4), (9.5, 6.5), (6.5, 9)]), fill=INK)
    return done(img, w, h)


def link(on):
    w, h = 10, 10
    img, d = canvas(w, h)
    d.rounded_rectangle((0.8 * S, 0.8 * S, 6 * S, 5.2 * S), radius=2 * S, outline=INK, width=int(1.2 * S))
    d.rounded_rectangle((4 * S, 4.8 * S, 9.2 * S, 9.2 * S), radius=2 * S, outline=INK, width=int(1.2 * S))
    if not on:
        d.line(p([(1, 9), (9, 1)]), fill=(200, 40, 40, 255), width=int(1.2 * S))
    return done(img, w, h)


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        "folder_41_open": folder(True),
        "folder_41_close": folder(False),
        "layer_lock": lock(),
        "layer_draft": draft(),
        "layer_clip": clip(),
        "layer_link_on": link(True),
        "layer_link_off": link(False),
        "gear_18": make_images.gear(18, 0.37),
    }
    for name, img in pictures.items():
        img.save(os.path.join(OUT, name + ".png"), optimize=True)


if __name__ == "__main__":
    main()
