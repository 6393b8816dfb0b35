#!/usr/bin/python3
"""Draws the interface pictograms of resources/images/.

Each picture is drawn once on a 24-unit grid, four times oversampled and reduced, so the
plain file (24 x 24) and the double-size file ("_x2", 48 x 48) come from the same strokes.
The PNG files are committed; run this only after changing a drawing:

    /usr/bin/python3 resources/make_images.py
"""

import math
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images")
INK = (64, 64, 64, 255)
LIGHT = (64, 64, 64, 110)
OVERSAMPLE = 4


class Pen:
    """Strokes and fills in grid units, drawn on an oversampled canvas."""

    def __init__(self, size):
        self.scale = size * OVERSAMPLE / 24.0
        self.image = Image.new("RGBA", (size * OVERSAMPLE, size * OVERSAMPLE), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    def _p(self, pts):
        return [(x * self.scale, y * self.scale) for x, y in pts]

    def _w(self, width):
        return max(1, int(round(width * self.scale)))

    def line(self, pts, width=1.6, fill=INK):
        pts = self._p(pts)
        self.draw.line(pts, fill=fill, width=self._w(width), joint="curve")
        r = self._w(width) / 2.0
        for x, y in (pts[0], pts[-1]):
            self.draw.ellipse((x - r, y - r, x + r, y + r), fill=fill)

    def poly(self, pts, fill=INK, outline=None, width=1.6):
        self.draw.polygon(self._p(pts), fill=fill)
        if outline is not None:
            self.line(list(pts) + [pts[0]], width, outline)

    def rect(self, x0, y0, x1, y1, fill=None, outline=INK, width=1.6):
        box = self._p([(x0, y0), (x1, y1)])
        self.draw.rectangle(box, fill=fill, outline=outline, width=self._w(width) if outline else 0)

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=INK, width=1.6):
        box = self._p([(x0, y0), (x1, y1)])
        self.draw.ellipse(box, fill=fill, outline=outline, width=self._w(width) if outline else 0)

    def dashed_rect(self, x0, y0, x1, y1, dash=2.5):
        self.dashed_path([(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)], dash)

    def dashed_path(self, pts, dash=2.2):
        for a, b in zip(pts, pts[1:]):
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            n = max(1, int(length / dash))
            for i in range(0, n, 2):
                t0, t1 = i / n, min(1.0, (i + 1) / n)
                self.line([(a[0] + (b[0] - a[0]) * t0, a[1] + (b[1] - a[1]) * t0),
                           (a[0] + (b[0] - a[0]) * t1, a[1] + (b[1] - a[1]) * t1)], 1.3)

    def result(self, size):
        return self.image.resize((size, size), Image.LANCZOS)


def arc(cx, cy, r, a0, a1, n=24):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def pencil_tip(p, tip=(5, 19)):
    # A slanted pen body ending in a tip at the lower left.
    x, y = tip
    p.poly([(x, y), (x + 2, y - 5), (x + 13, y - 16), (x + 16, y - 13), (x + 5, y - 2)], fill=None, outline=INK)
    p.line([(x + 2, y - 5), (x + 5, y - 2)], 1.4)


def tool_brush(p):
    p.poly([(12, 3), (20, 11), (13, 14), (10, 11)], fill=INK)
    p.line([(10, 13), (7, 16)], 2.2)
    p.poly([(7, 14.5), (9.5, 17), (6, 21), (3, 21), (3.5, 18)], fill=INK)


def tool_eraser(p):
    p.poly([(4, 15), (13, 6), (20, 13), (11, 22)], fill=None, outline=INK)
    p.poly([(4, 15), (8.5, 10.5), (15.5, 17.5), (11, 22)], fill=INK)
    p.line([(3, 22), (21, 22)], 1.2, LIGHT)


def tool_dot(p):
    for i in range(3):
        for j in range(3):
            filled = (i + j) % 2 == 0
            p.rect(4 + i * 5.5, 4 + j * 5.5, 8.5 + i * 5.5, 8.5 + j * 5.5,
                   fill=INK if filled else None, outline=None if filled else INK, width=1.0)


def tool_liquify(p):
    p.line([(3, 7), (7, 5), (12, 9), (16, 5), (21, 7)], 1.6)
    p.line([(3, 13), (7, 11), (12, 15), (16, 11), (21, 13)], 1.6)
    p.line([(3, 19), (7, 17), (12, 21), (16, 17), (21, 19)], 1.6)


def tool_move(p):
    p.line([(12, 3), (12, 21)])
    p.line([(3, 12), (21, 12)])
    for tip, a, b in (((12, 2), (9, 5.5), (15, 5.5)), ((12, 22), (9, 18.5), (15, 18.5)),
                      ((2, 12), (5.5, 9), (5.5, 15)), ((22, 12), (18.5, 9), (18.5, 15))):
        p.poly([tip, a, b], fill=INK)


def tool_bucket(p):
    p.poly([(4, 11), (11, 4), (18, 11), (11, 18)], fill=None, outline=INK)
    p.line([(7, 8), (4, 5), (6, 3)], 1.4)
    p.poly([(4, 11), (18, 11), (11, 18)], fill=INK)
    p.ellipse(17.5, 15, 21, 20.5, fill=INK, outline=None)


def tool_gradient(p):
    p.rect(3, 5, 21, 19, outline=INK, width=1.4)
    for i in range(6):
        alpha = int(40 + 215 * i / 5)
        p.rect(3.7 + i * 2.77, 5.7, 3.7 + (i + 1) * 2.77, 18.3, fill=(64, 64, 64, alpha), outline=None)


def tool_fill(p):
    p.rect(4, 4, 20, 20, fill=INK, outline=None)


def tool_fill_lasso(p):
    p.poly([(4, 8), (10, 3), (19, 5), (21, 13), (15, 20), (6, 18)], fill=INK)


def tool_select(p):
    p.dashed_rect(3.5, 4.5, 20.5, 19.5)


def tool_select_ellipse(p):
    pts = arc(12, 12, 8.5, 0, 360, 40)
    p.dashed_path(pts, 2.0)


def tool_lasso(p):
    pts = arc(12, 10, 8, 100, 440, 36)
    p.dashed_path(pts, 2.0)
    p.line([(10.5, 17.8), (9, 21), (12, 22)], 1.4)


def tool_magicwand(p):
    p.line([(4, 20), (14, 10)], 2.4)
    for a in range(0, 360, 45):
        r0, r1 = (1.6, 4.5) if a % 90 == 0 else (1.6, 3.2)
        c = math.cos(math.radians(a))
        s = math.sin(math.radians(a))
        p.line([(17 + r0 * c, 7 + r0 * s), (17 + r1 * c, 7 + r1 * s)], 1.2)


def tool_selectpen(p):
    p.dashed_rect(2.5, 2.5, 14, 14)
    pencil_tip(p, (6, 21))


def tool_selecteraser(p):
    p.dashed_rect(2.5, 2.5, 14, 14)
    p.poly([(7, 18), (13, 12), (20, 19), (17, 22), (11, 22)], fill=INK)


def tool_text(p):
    p.line([(5, 5), (19, 5)], 2.4)
    p.line([(12, 5), (12, 20)], 2.4)
    p.line([(9, 20), (15, 20)], 1.6)


def tool_operation(p):
    p.poly([(6, 3), (6, 19), (10, 15), (13, 21.5), (15.5, 20.5), (12.5, 14), (18, 14)], fill=INK)


def tool_divide(p):
    p.rect(3, 3, 21, 21, outline=INK, width=1.4)
    p.line([(3, 11), (21, 8)], 1.4)
    p.line([(12, 9.5), (10, 21)], 1.4)


def tool_eyedropper(p):
    p.line([(5, 19), (13, 11)], 1.6)
    p.poly([(12, 8), (16, 12), (13, 15), (9, 11)], fill=INK)
    p.ellipse(14, 4, 20.5, 10.5, fill=INK, outline=None)
    p.ellipse(3.2, 18.2, 5.8, 20.8, fill=INK, outline=None)


def tool_hand(p):
    for x, top in ((7, 7), (10, 4.5), (13, 4), (16, 6)):
        p.line([(x, top), (x, 14)], 2.4)
    p.poly([(5.5, 13), (18, 12), (18, 17), (14.5, 21.5), (9, 21.5), (4, 15)], fill=INK)


def curve_close(p):
    pts = arc(12, 12, 8, 30, 330, 30)
    p.line(pts, 1.6)
    p.ellipse(17.5, 14.5, 21.5, 18.5, fill=INK, outline=None)
    p.ellipse(17.5, 5.5, 21.5, 9.5, fill=INK, outline=None)


def curve_mirror(p):
    p.line([(12, 2), (12, 22)], 1.0, LIGHT)
    p.line(arc(12, 22, 8, 200, 270, 12), 1.6)
    p.line(arc(12, 22, 8, 270, 340, 12), 1.6)
    p.line([(4, 17), (4, 8)], 1.6)
    p.line([(20, 17), (20, 8)], 1.6)


def curve_updown(p):
    p.line([(2, 12), (22, 12)], 1.0, LIGHT)
    p.line([(5, 4), (9, 9), (15, 9), (19, 4)], 1.6)
    p.line([(5, 20), (9, 15), (15, 15), (19, 20)], 1.6)


def curve_rotate(p):
    p.line(arc(12, 12, 8, -60, 220, 30), 1.6)
    p.poly([(5.2, 17.8), (1.8, 16.5), (6.0, 12.7)], fill=INK)
    p.ellipse(11, 11, 13, 13, fill=INK, outline=None)


def _label(p, text_pts):
    for stroke in text_pts:
        p.line(stroke, 1.5)


def icon_8bit(p):
    p.rect(3, 3, 21, 21, outline=INK, width=1.4)
    # a small "8": two stacked loops
    p.ellipse(9, 5.5, 15, 11.5, outline=INK, width=1.5)
    p.ellipse(8.5, 11, 15.5, 18.5, outline=INK, width=1.5)


def icon_1bit(p):
    p.rect(3, 3, 21, 21, outline=INK, width=1.4)
    _label(p, [[(9.5, 8), (12.5, 5.5), (12.5, 18.5)], [(9.5, 18.5), (15.5, 18.5)]])


def icon_trash(p):
    p.line([(4, 6), (20, 6)], 1.6)
    p.line([(9.5, 6), (10, 3.5), (14, 3.5), (14.5, 6)], 1.4)
    p.poly([(6, 8), (18, 8), (17, 21), (7, 21)], fill=None, outline=INK, width=1.5)
    p.line([(10, 11), (10, 18)], 1.2)
    p.line([(14, 11), (14, 18)], 1.2)


def icon_file(p):
    # A sheet with a folded corner: a new entry.
    p.poly([(6, 3), (14.5, 3), (19, 7.5), (19, 21), (6, 21)], fill=None, outline=INK, width=1.5)
    p.line([(14.5, 3), (14.5, 7.5), (19, 7.5)], 1.3)
    p.line([(9.5, 14), (15.5, 14)], 1.4)
    p.line([(12.5, 11), (12.5, 17)], 1.4)


def icon_reset(p):
    # A circling arrow: back to the start.
    p.line(arc(12, 12.5, 7, -60, 230), 1.6)
    p.poly([(15, 3.2), (20.5, 5.5), (16.2, 9.6)], fill=INK)


def magnifier(p):
    # A lens with its handle to the lower right.
    p.ellipse(3, 3, 15, 15, width=1.7)
    p.line([(13.5, 13.5), (20.5, 20.5)], 2.6)


def icon_zoomin(p):
    magnifier(p)
    p.line([(6, 9), (12, 9)], 1.5)
    p.line([(9, 6), (9, 12)], 1.5)


def icon_zoomout(p):
    magnifier(p)
    p.line([(6, 9), (12, 9)], 1.5)


def icon_zoomfit(p):
    # A frame with four corners pointing outwards: the canvas filling the window.
    p.rect(7, 8, 17, 16, width=1.4)
    for (x, y, dx, dy) in ((3, 3, 1, 1), (21, 3, -1, 1), (3, 21, 1, -1), (21, 21, -1, -1)):
        p.line([(x, y + 4 * dy), (x, y), (x + 4 * dx, y)], 1.5)


def turn_arrow(p, mirror):
    # Three quarters of a circle ending in an arrow head at the top.
    f = (lambda x: 24 - x) if mirror else (lambda x: x)
    p.line([(f(x), y) for x, y in arc(12, 13, 7, -80, 190)], 1.6)
    p.poly([(f(10.5), 2.5), (f(5.5), 6), (f(10.5), 9.5)], fill=INK)


def icon_rotate_left(p):
    turn_arrow(p, False)


def icon_rotate_right(p):
    turn_arrow(p, True)


def icon_inversion(p):
    # Two triangles facing each other across a dashed axis: left and right swapped.
    p.poly([(3, 18), (10, 6), (10, 18)], fill=None, outline=INK, width=1.4)
    p.poly([(21, 18), (14, 6), (14, 18)], fill=INK)
    p.dashed_path([(12, 3), (12, 21)], 2.0)


def gear_12():
    # The chip's gear: 12 x 12, the shape in its alpha (the colour is replaced when drawn).
    return gear(12)


def gear(side, inner_ratio=0.36):
    # A gear of side x side pixels with eight teeth, the shape in its alpha.
    size = side * OVERSAMPLE * 4
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = size / 2.0
    outer, inner, teeth = size * 0.48, size * inner_ratio, 8
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / (teeth * 4)
        r = outer if (i % 4) in (0, 1) else inner
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    d.polygon(pts, fill=(0, 0, 0, 255))
    hole = size * 0.15
    d.ellipse((c - hole, c - hole, c + hole, c + hole), fill=(0, 0, 0, 0))
    return img.resize((side, side), Image.LANCZOS)


def shortcut_image():
    # The key-capture dialog's picture: three key caps side by side, 120 x 40.
    w, h = 120, 40
    img = Image.new("RGBA", (w * OVERSAMPLE, h * OVERSAMPLE), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = OVERSAMPLE
    for i, cap in enumerate((34, 34, 34)):
        x0 = (4 + i * 39) * s
        d.rounded_rectangle((x0, 4 * s, x0 + cap * s, 34 * s), radius=5 * s, outline=INK, width=2 * s)
        d.rounded_rectangle((x0 + 4 * s, 7 * s, x0 + (cap - 4) * s, 27 * s), radius=3 * s, outline=LIGHT,
                            width=s)
    return img.resize((w, h), Image.LANCZOS)


# Pictures with a double-size file besides the plain one.
DOUBLE = [
    tool_brush, tool_eraser, tool_dot, tool_liquify, tool_move, tool_bucket, tool_gradient,
    tool_fill, tool_fill_lasso, tool_select, tool_lasso, tool_magicwand, tool_selectpen,
    tool_selecteraser, tool_text, tool_operation, tool_divide, tool_eyedropper, tool_hand,
    tool_select_ellipse, icon_8bit, icon_1bit, icon_trash, icon_file, icon_reset, icon_zoomin, icon_zoomout,
    icon_zoomfit, icon_rotate_left, icon_rotate_right, icon_inversion,
]
# Overlay pictures that the program scales itself.
PLAIN = [curve_close, curve_mirror, curve_updown, curve_rotate]


# The reference dock's random picture; its other buttons share the navigator's pictures.
def ref_random(p):
    p.rect(4, 4, 20, 20, outline=INK, width=1.5)
    for (x, y) in ((8, 8), (16, 8), (12, 12), (8, 16), (16, 16)):
        p.ellipse(x - 1.5, y - 1.5, x + 1.5, y + 1.5, fill=INK, outline=None)


DOUBLE += [ref_random]


# The gradient editor's list: a copy of the entry, and a gradient strip leaving for a
# file (export) or arriving from one (import).
def icon_copy(p):
    p.poly([(4, 3), (14, 3), (14, 16), (4, 16)], fill=None, outline=INK, width=1.4)
    p.poly([(10, 8), (20, 8), (20, 21), (10, 21)], fill=(255, 255, 255, 255), outline=INK, width=1.5)


def _grad_strip(p):
    for i in range(8):
        shade = (64, 64, 64, 40 + 27 * i)
        p.rect(3 + i * 1.5, 13, 4.5 + i * 1.5, 21, fill=shade, outline=None)
    p.rect(3, 13, 15, 21, outline=INK, width=1.2)


def grad_export(p):
    _grad_strip(p)
    p.line([(13, 9), (20, 4)], 1.5)
    p.poly([(21.5, 3), (15.5, 3), (20.5, 8)], fill=INK)


def grad_import(p):
    _grad_strip(p)
    p.line([(20, 4), (14, 9)], 1.5)
    p.poly([(12.5, 10.5), (18, 10.5), (13, 5.5)], fill=INK)


DOUBLE += [icon_copy, grad_export, grad_import]



# The undo bar: a hooked arrow turning back (undo) or forward (redo).
def _hook_arrow(p, mirror):
    f = (lambda x: 24 - x) if mirror else (lambda x: x)
    p.line([(f(x), y) for x, y in arc(13, 13.5, 6.5, -90, 90)] + [(f(7), 20)], 1.8)
    p.line([(f(13), 7), (f(8), 7)], 1.8)
    p.poly([(f(3), 7), (f(8.5), 2.5), (f(8.5), 11.5)], fill=INK)


def icon_undo(p):
    _hook_arrow(p, False)


def icon_redo(p):
    _hook_arrow(p, True)


# The layer dock's merge: an upper sheet sinking into the one below it.
def icon_join(p):
    p.poly([(3, 15), (12, 11), (21, 15), (12, 19)], fill=INK)
    p.poly([(3, 8), (12, 4), (21, 8), (12, 12)], fill=None, outline=INK, width=1.4)
    p.line([(12, 8), (12, 13.5)], 1.5)


DOUBLE += [icon_undo, icon_redo, icon_join]


# The snap bar: what each ruler guides a stroke along, with its guide lines in the
# lighter ink and the stroke it allows in the full one.
def snap_off(p):
    p.line([(4, 19), (8, 9), (13, 15), (19, 5)], 1.6)
    p.ellipse(3, 3, 21, 21, outline=LIGHT, width=1.4)
    p.line([(6, 18), (18, 6)], 1.4, LIGHT)


def snap_para(p):
    for k in range(4):
        p.line([(3 + k * 4, 21), (9 + k * 4, 3)], 1.0 if k != 2 else 1.8, LIGHT if k != 2 else INK)


def snap_xy(p):
    for v in (6, 18):
        p.line([(v, 2), (v, 22)], 1.0, LIGHT)
        p.line([(2, v), (22, v)], 1.0, LIGHT)
    p.line([(12, 2), (12, 22)], 1.8)
    p.line([(2, 12), (22, 12)], 1.8)


def snap_four(p):
    vx, vy = 12, 6
    p.line([(2, 19), (22, 19)], 1.0, LIGHT)
    for x in (2, 7, 17, 22):
        p.line([(vx, vy), (x, 21)], 1.0, LIGHT)
    p.line([(vx, vy), (12, 21)], 1.8)
    p.ellipse(vx - 2, vy - 2, vx + 2, vy + 2, fill=INK, outline=None)


def snap_radial(p):
    for a in range(0, 360, 45):
        c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
        strong = a == 315
        p.line([(12 + 3 * c, 12 + 3 * s), (12 + 10 * c, 12 + 10 * s)], 1.8 if strong else 1.0,
               INK if strong else LIGHT)
    p.ellipse(10.5, 10.5, 13.5, 13.5, fill=INK, outline=None)


def snap_circle(p):
    p.ellipse(2.5, 2.5, 21.5, 21.5, outline=LIGHT, width=1.0)
    p.ellipse(6, 6, 18, 18, outline=INK, width=1.8)
    p.ellipse(10.5, 10.5, 13.5, 13.5, fill=INK, outline=None)


def snap_curve(p):
    p.line([(x, y + 5) for x, y in arc(12, 20, 11, 200, 340)], 1.0, LIGHT)
    p.line(arc(12, 20, 11, 200, 340), 1.8)
    for x, y in ((2, 16), (22, 16)):
        p.rect(x - 1.5, y - 1.5, x + 1.5, y + 1.5, fill=INK, outline=None)


def snap_3d(p):
    p.line([(3, 18), (12, 22), (21, 18)], 1.0, LIGHT)
    p.line([(12, 22), (12, 4)], 1.0, LIGHT)
    p.poly([(4, 9), (12, 5), (20, 9), (20, 17), (12, 21), (4, 17)], fill=None, outline=INK, width=1.5)
    p.line([(4, 9), (12, 13), (20, 9)], 1.4)
    p.line([(12, 13), (12, 21)], 1.4)


def snap_grid(p):
    p.rect(3, 3, 21, 21, outline=LIGHT, width=1.0)
    for v in (9, 15):
        p.line([(v, 3), (v, 21)], 1.0, LIGHT)
        p.line([(3, v), (21, v)], 1.0, LIGHT)
    p.line([(3, 15), (9, 15), (9, 9), (15, 9), (15, 3)], 1.8)


def snap_setting(p):
    teeth = []
    for i in range(32):
        a = 2 * math.pi * i / 32 - math.pi / 32
        r = 9.5 if (i % 4) in (0, 1) else 7
        teeth.append((12 + r * math.cos(a), 12 + r * math.sin(a)))
    p.poly(teeth, fill=INK)
    p.ellipse(8.8, 8.8, 15.2, 15.2, fill=(0, 0, 0, 0), outline=None)
    p.ellipse(8.8, 8.8, 15.2, 15.2, outline=INK, width=0.8)


DOUBLE += [snap_off, snap_para, snap_xy, snap_four, snap_radial, snap_circle, snap_curve, snap_3d,
           snap_grid, snap_setting]


# The selection operations: the dashed selection there is and the new shape's part
# that the operation keeps (filled).
def select_new(p):
    p.rect(5, 5, 19, 19, fill=LIGHT, outline=None)
    p.dashed_rect(5, 5, 19, 19)


def _two_squares(p):
    p.dashed_rect(3, 3, 15, 15)
    p.dashed_rect(9, 9, 21, 21)


def select_add(p):
    p.poly([(3, 3), (15, 3), (15, 9), (21, 9), (21, 21), (9, 21), (9, 15), (3, 15)], fill=LIGHT)
    _two_squares(p)


def select_sub(p):
    p.poly([(3, 3), (15, 3), (15, 9), (9, 9), (9, 15), (3, 15)], fill=LIGHT)
    _two_squares(p)


def select_and(p):
    p.rect(9, 9, 15, 15, fill=INK, outline=None)
    _two_squares(p)


DOUBLE += [select_new, select_add, select_sub, select_and]


# The move bar's one-pixel steps: a layer square with an arrow leaving on one side.
def _step_arrow(p, dx, dy):
    rot = lambda x, y: (12 + x * dx - y * dy, 12 + x * dy + y * dx)
    p.rect(3, 3, 21, 21, outline=LIGHT, width=1.0)
    p.line([rot(-6, 0), rot(3, 0)], 2.0)
    p.poly([rot(8, 0), rot(2, -5), rot(2, 5)], fill=INK)


def move_left(p):
    _step_arrow(p, -1, 0)


def move_up(p):
    _step_arrow(p, 0, -1)


def move_down(p):
    _step_arrow(p, 0, 1)


def move_right(p):
    _step_arrow(p, 1, 0)


DOUBLE += [move_left, move_up, move_down, move_right]


# The liquify modes: swelling from the centre, pushing along, and twisting either way.
def tool_liquify_expansion(p):
    p.ellipse(10, 10, 14, 14, fill=INK, outline=None)
    for a in range(0, 360, 90):
        c, s = math.cos(math.radians(a + 45)), math.sin(math.radians(a + 45))
        tip = (12 + 10 * c, 12 + 10 * s)
        p.line([(12 + 4 * c, 12 + 4 * s), tip], 1.6)
        p.poly([tip, (tip[0] - 4 * c + 2.5 * s, tip[1] - 4 * s - 2.5 * c),
                (tip[0] - 4 * c - 2.5 * s, tip[1] - 4 * s + 2.5 * c)], fill=INK)


def tool_liquify_push(p):
    p.line([(3, 8), (8, 8), (14, 11), (20, 11)], 1.2, LIGHT)
    p.line([(3, 16), (8, 16), (14, 13), (20, 13)], 1.2, LIGHT)
    p.line([(3, 12), (15, 12)], 2.0)
    p.poly([(21, 12), (15, 7.5), (15, 16.5)], fill=INK)


def _twist(p, mirror):
    f = (lambda x: 24 - x) if mirror else (lambda x: x)
    p.line([(f(x), y) for x, y in arc(12, 12, 8, -70, 200)], 1.6)
    p.line([(f(x), y) for x, y in arc(12, 12, 3.5, 110, 380)], 1.4, LIGHT)
    p.poly([(f(14.7), 0.5), (f(15.6), 7.8), (f(9.5), 4.6)], fill=INK)


def tool_liquify_right(p):
    _twist(p, True)


def tool_liquify_left(p):
    _twist(p, False)


DOUBLE += [tool_liquify_expansion, tool_liquify_push, tool_liquify_right, tool_liquify_left]


# The shape kinds of the fill and selection bars, besides the rectangle.
def tool_fill_ellipse(p):
    p.ellipse(3, 5, 21, 19, fill=INK, outline=None)


def tool_fill_polygon(p):
    p.poly([(12, 3), (21, 10), (17.5, 21), (6.5, 21), (3, 10)], fill=INK)


def tool_select_polygon(p):
    p.dashed_path([(12, 3), (21, 10), (17.5, 21), (6.5, 21), (3, 10), (12, 3)], 2.0)


DOUBLE += [tool_fill_ellipse, tool_fill_polygon, tool_select_polygon]



# The canvas window's posting buttons (32 pixels, scaled by the program) and the posting
# menu's entries (24 pixels): a round tile in the service's colour with a white mark,
# so they read on any picture.
WHITE = (255, 255, 255, 255)
HERON_TILE = (38, 112, 140, 255)
SKETCH_TILE = (84, 142, 70, 255)


def _tile(p, colour):
    p.ellipse(1, 1, 23, 23, fill=colour, outline=(255, 255, 255, 200), width=1.2)


def mistheron(p):
    # Sharing: an arrow rising out of a tray.
    _tile(p, HERON_TILE)
    p.line([(7, 13), (7, 17.5), (17, 17.5), (17, 13)], 1.8, WHITE)
    p.line([(12, 15), (12, 8)], 1.9, WHITE)
    p.poly([(12, 4.5), (8, 9), (16, 9)], fill=WHITE)


def sketch(p):
    # Sketching: a pencil over a drawn line.
    _tile(p, SKETCH_TILE)
    p.line([(5.5, 18), (9, 16.5), (12, 18), (15, 17)], 1.2, WHITE)
    p.poly([(7.5, 15.5), (8.5, 12), (15.5, 5), (18, 7.5), (11, 14.5)], fill=WHITE)


# name, drawing, side in pixels
TILES = [("mistheron32", mistheron, 32), ("pixiv32", sketch, 32), ("mistheron24", mistheron, 24),
         ("sketch24", sketch, 24)]


# The material operation strip draws its icons unscaled in 30-pixel cells on white.
def material_op_rot(p):
    curve_rotate(p)


def material_op_up(p):
    p.rect(4, 11, 16, 21, fill=LIGHT, outline=INK, width=1.2)
    p.rect(8, 7, 20, 17, fill=(255, 255, 255, 255), outline=INK, width=1.4)
    p.line([(14, 15), (14, 2.5)], 1.6)
    p.poly([(14, 1), (10.5, 5), (17.5, 5)], fill=INK)


def material_op_down(p):
    p.rect(8, 7, 20, 17, fill=(255, 255, 255, 255), outline=INK, width=1.4)
    p.rect(4, 11, 16, 21, fill=LIGHT, outline=INK, width=1.2)
    p.line([(10, 13), (10, 21.5)], 1.6)
    p.poly([(10, 23), (6.5, 19), (13.5, 19)], fill=INK)


def material_op_delete(p):
    icon_trash(p)


def material_op_prop(p):
    p.rect(4, 4, 20, 20, outline=INK, width=1.4)
    for y in (8.5, 12, 15.5):
        p.line([(7, y), (8, y)], 1.6)
        p.line([(10.5, y), (17, y)], 1.4)


MATERIAL = [material_op_rot, material_op_up, material_op_down, material_op_delete, material_op_prop]
MATERIAL_CELL = 30


def render(fn, size):
    pen = Pen(size)
    fn(pen)
    return pen.result(size)


def main():
    os.makedirs(OUT, exist_ok=True)
    for fn in DOUBLE + PLAIN:
        render(fn, 24).save(os.path.join(OUT, fn.__name__ + ".png"), optimize=True)
    for fn in DOUBLE:
        render(fn, 48).save(os.path.join(OUT, fn.__name__ + "_x2.png"), optimize=True)
    gear_12().save(os.path.join(OUT, "gear_12.png"), optimize=True)
    shortcut_image().save(os.path.join(OUT, "shortcut_image.png"), optimize=True)
    for name, fn, side in TILES:
        render(fn, side).save(os.path.join(OUT, name + ".png"), optimize=True)
    for fn in MATERIAL:
        cell = Image.new("RGBA", (MATERIAL_CELL, MATERIAL_CELL), (0, 0, 0, 0))
        pad = (MATERIAL_CELL - 24) // 2
        cell.paste(render(fn, 24), (pad, pad))
        cell.save(os.path.join(OUT, fn.__name__ + ".png"), optimize=True)


if __name__ == "__main__":
    main()
