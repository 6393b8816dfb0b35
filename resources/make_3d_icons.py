#!/usr/bin/python3
"""Draws the 3D editor's pictures of resources/images/: the tool-bar icons (plain and
"_x2") and the three axis labels the view puts on the current object's edges.

The icons come from the same pen as the other pictograms (make_images.py), at the
editor's tool-bar size (20 and 40 pixels), so that they are shown unscaled. The axis
labels are drawn pixel by pixel without smoothing: the view lays them on the picture
with opaque blue as the key colour, so every other pixel must be fully opaque and no
edge may blend into the blue. The PNG files are committed; run this only after
changing a drawing:

    /usr/bin/python3 resources/make_3d_icons.py
"""

import os

from PIL import Image

import make_images
from make_images import INK, LIGHT

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images")


def cube(p, x=5, y=8, s=10, d=4):
    front = [(x, y), (x + s, y), (x + s, y + s), (x, y + s)]
    p.poly(front, fill=None, outline=INK, width=1.4)
    p.line([(x, y), (x + d, y - d), (x + s + d, y - d), (x + s, y)], 1.4)
    p.line([(x + s + d, y - d), (x + s + d, y + s - d), (x + s, y + s)], 1.4)


def plus(p, cx=18.5, cy=18.5, r=3.5):
    p.line([(cx - r, cy), (cx + r, cy)], 1.8)
    p.line([(cx, cy - r), (cx, cy + r)], 1.8)


def add_box(p):
    cube(p, 3, 8, 10, 4)
    plus(p)


def add_plane(p):
    p.poly([(2, 15), (8, 9), (20, 9), (14, 15)], fill=LIGHT, outline=INK, width=1.4)
    plus(p, 18.5, 19.5)


def camera(p):
    p.rect(3, 8, 15, 17, fill=None, outline=INK, width=1.5)
    p.poly([(15, 11), (21, 8), (21, 17), (15, 14)], fill=INK)
    p.ellipse(5, 4, 9, 8, outline=INK, width=1.2)
    p.ellipse(10, 4, 14, 8, outline=INK, width=1.2)


def select(p):
    p.poly([(6, 3), (6, 19), (10, 15), (13, 21), (15.5, 20), (12.5, 14), (18, 14)], fill=INK)


def move(p):
    make_images.tool_move(p)


def rotate(p):
    p.line(make_images.arc(12, 12, 8, 200, 500), 1.6)
    p.poly([(18.5, 4), (21, 10.5), (14.5, 9)], fill=INK)


def merge_canvas(p):
    p.rect(3, 3, 15, 15, fill=LIGHT, outline=INK, width=1.3)
    cube(p, 9, 12, 8, 3)


def ground(p):
    cube(p, 7, 6, 8, 3)
    p.line([(12, 16), (12, 19)], 1.4)
    p.poly([(9.5, 18), (14.5, 18), (12, 21)], fill=INK)
    p.line([(2, 22), (22, 22)], 1.6)


ICONS = {
    "3d_add_box": add_box,
    "3d_add_plane": add_plane,
    "3d_add_camera": camera,
    "3d_select": select,
    "3d_move": move,
    "3d_rotate": rotate,
    "3d_merge_canvas": merge_canvas,
    "3d_ground": ground,
}

# 5 x 7 letters: '#' ink, '.' the white halo's inside, ' ' key.
LETTERS = {
    "x": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
}
KEY = (0, 0, 255, 255)
HALO = (255, 255, 255, 255)
LETTER = (200, 0, 0, 255)


def label(rows):
    w, h = len(rows[0]) + 2, len(rows) + 2
    img = Image.new("RGBA", (w, h), KEY)
    ink = {(x + 1, y + 1) for y, row in enumerate(rows) for x, c in enumerate(row) if c == "#"}
    for y in range(h):
        for x in range(w):
            if (x, y) in ink:
                img.putpixel((x, y), LETTER)
            elif any((x + dx, y + dy) in ink for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                img.putpixel((x, y), HALO)
    return img


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, fn in ICONS.items():
        make_images.render(fn, 20).save(os.path.join(OUT, name + ".png"), optimize=True)
        make_images.render(fn, 40).save(os.path.join(OUT, name + "_x2.png"), optimize=True)
    for axis, rows in LETTERS.items():
        label(rows).save(os.path.join(OUT, "obj3d_" + axis + ".png"), optimize=True)


if __name__ == "__main__":
    main()
