#!/usr/bin/python3
"""Draws the canvas cursors of resources/images_cursor/.

Each cursor is drawn in black on a grid of its own plain size in pixels, four times
oversampled and reduced, once at that size and once at twice it ("_x2"); a white rim
one pixel wide (two at twice the size) goes round the strokes so that the cursor reads
on dark and light pictures alike. The point where the tool acts (the hot spot the
canvas window gives each cursor) always lies on a drawn pixel. The four brush cursors
also have a mirrored "inv_" picture for the left hand. The PNG files are committed;
run this only after changing a drawing:

    /usr/bin/python3 resources/make_cursors.py
"""

import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageOps

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images_cursor")
INK = (0, 0, 0, 255)
CLEAR = (0, 0, 0, 0)
OVERSAMPLE = 4


class Pen:
    """Strokes and fills in plain-size pixels; (0.5, 0.5) is the middle of the top left pixel."""

    def __init__(self, w, h, mag):
        self.mag = mag
        self.scale = mag * OVERSAMPLE
        self.image = Image.new("RGBA", (w * self.scale, h * self.scale), CLEAR)
        self.draw = ImageDraw.Draw(self.image)

    def _p(self, pts):
        return [(x * self.scale, y * self.scale) for x, y in pts]

    def _w(self, width):
        return max(1, int(round(width * self.scale)))

    def line(self, pts, width=1.0, fill=INK):
        pts = self._p(pts)
        self.draw.line(pts, fill=fill, width=self._w(width), joint="curve")
        r = self._w(width) / 2.0
        for x, y in (pts[0], pts[-1]):
            self.draw.ellipse((x - r, y - r, x + r, y + r), fill=fill)

    def poly(self, pts, fill=INK):
        self.draw.polygon(self._p(pts), fill=fill)

    def outline(self, pts, width=1.0):
        self.line(list(pts) + [pts[0]], width)

    def rect(self, x0, y0, x1, y1, fill=INK):
        self.draw.rectangle(self._p([(x0, y0), (x1, y1)]), fill=fill)

    def ellipse(self, x0, y0, x1, y1, fill=None, width=1.0):
        box = self._p([(x0, y0), (x1, y1)])
        self.draw.ellipse(box, fill=fill, outline=None if fill else INK, width=0 if fill else self._w(width))

    def dashed(self, pts, dash=2.0):
        for a, b in zip(pts, pts[1:]):
            n = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / dash))
            for i in range(0, n, 2):
                t0, t1 = i / n, min(1.0, (i + 1) / n)
                self.line([(a[0] + (b[0] - a[0]) * t0, a[1] + (b[1] - a[1]) * t0),
                           (a[0] + (b[0] - a[0]) * t1, a[1] + (b[1] - a[1]) * t1)], 1.0)

    def result(self, w, h):
        ink = self.image.resize((w * self.mag, h * self.mag), Image.LANCZOS)
        # The rim: the strokes' alpha grown by the rim width, in white, under the strokes.
        alpha = ink.getchannel("A").point(lambda a: 255 if a > 40 else a)
        rim = alpha.filter(ImageFilter.MaxFilter(2 * self.mag + 1))
        out = Image.new("RGBA", ink.size, (255, 255, 255, 0))
        out.putalpha(rim)
        out.alpha_composite(ink)
        return out


def arc(cx, cy, r, a0, a1, n=24):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


# ---- the pointing tools: the tip at the top left, the body leaning down to the right ----

def pencil(p):
    # A narrow pencil whose point is the top left pixel.
    p.poly([(0, 0), (3.2, 2.2), (7.6, 17), (4.6, 18), (0.4, 3.4)])
    p.rect(0, 0, 1, 1)


def cursor_brush(p):
    pencil(p)


def cursor_brush_str(p):
    # The pencil over a straight ruled stroke.
    pencil(p)
    p.line([(0.8, 25.5), (7.2, 21.5)], 1.2)


def cursor_brush_dis(p):
    # The pencil with a no-entry sign: the stroke cannot go here.
    pencil(p)
    p.ellipse(8.5, 11.5, 17.5, 20.5, width=1.4)
    p.line([(10, 19), (16, 13)], 1.4)


def cursor_eraser(p):
    # An eraser block standing on its corner at (1, 1).
    p.poly([(1, 1), (8, 3.5), (13.5, 16), (6.5, 13.5)])
    p.poly([(2.6, 2.4), (7.2, 4.1), (9.8, 9.8), (5.2, 8.1)], fill=(255, 255, 255, 255))


def arrow(p):
    # The pointer: tip at the top left pixel.
    p.poly([(0, 0), (0, 15), (4, 11.5), (6.8, 17.5), (9, 16.5), (6.3, 10.6), (11, 10.6)])


def _badge(p, op, cx=14.5, cy=19.5):
    # The selection operation beside the pointer: add, subtract or intersect.
    if op == "plus":
        p.line([(cx - 3, cy), (cx + 3, cy)], 1.4)
        p.line([(cx, cy - 3), (cx, cy + 3)], 1.4)
    elif op == "minus":
        p.line([(cx - 3, cy), (cx + 3, cy)], 1.4)
    elif op == "and":
        p.line([(cx - 3, cy + 3)] + arc(cx, cy, 3, 180, 360, 12) + [(cx + 3, cy + 3)], 1.2)


def select_cursor(shape, op=None):
    def draw(p):
        arrow(p)
        shape(p)
        if op:
            _badge(p, op, 20.5, 20.5)
    draw.__name__ = shape.__name__ + ("_" + op if op else "")
    return draw


def _sel_rect(p):
    p.dashed([(11, 12), (23, 12), (23, 17), (11, 17), (11, 12)], 1.5)


def _sel_polygon(p):
    p.dashed([(12, 13), (20, 11.5), (23, 16), (16, 18), (12, 13)], 1.5)


def cursor_grad(p):
    arrow(p)
    for i in range(5):
        shade = (0, 0, 0, 60 + 48 * i)
        p.rect(11 + i * 2.4, 13, 13.4 + i * 2.4, 19, fill=shade)
    p.outline([(11, 13), (23, 13), (23, 19), (11, 19)], 0.8)


def cursor_div(p):
    # The pointer over a frame being cut in two.
    arrow(p)
    p.outline([(11, 12), (23, 12), (23, 23), (11, 23)], 0.9)
    p.line([(19, 11), (15, 24)], 1.2)


def cursor_select_move(p):
    arrow(p)
    _sel_rect(p)
    _four_arrows(p, 19.5, 20.5, 4.5)


# ---- the centred tools: the hot spot is the middle of the drawing ----

def _four_arrows(p, cx, cy, r, head=2.6, width=1.2):
    p.line([(cx - r, cy), (cx + r, cy)], width)
    p.line([(cx, cy - r), (cx, cy + r)], width)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        tip = (cx + dx * (r + 1), cy + dy * (r + 1))
        p.poly([tip, (tip[0] - dx * head + dy * head, tip[1] - dy * head + dx * head),
                (tip[0] - dx * head - dy * head, tip[1] - dy * head - dx * head)])


def cursor_cross(p):
    for a, b in (((0.5, 8.5), (6.5, 8.5)), ((10.5, 8.5), (16.5, 8.5)),
                 ((8.5, 0.5), (8.5, 6.5)), ((8.5, 10.5), (8.5, 16.5))):
        p.line([a, b], 1.0)
    p.rect(8, 8, 9, 9)


def cursor_move(p):
    _four_arrows(p, 11.5, 11.5, 8)


def cursor_moveselect(p):
    p.dashed([(4.5, 4.5), (18.5, 4.5), (18.5, 18.5), (4.5, 18.5), (4.5, 4.5)], 1.6)
    _four_arrows(p, 11.5, 11.5, 6, 2.2)


def cursor_layer(p):
    # An arrow pointing left at (0, 8) to the layer it picks, with a stack of sheets.
    p.line([(1, 8.5), (10, 8.5)], 1.4)
    p.poly([(0, 8.5), (5, 4), (5, 13)])
    for k, y in enumerate((3, 7.5, 12)):
        p.poly([(13, y + 2), (18.5, y), (24, y + 2), (18.5, y + 4)],
               fill=INK if k == 1 else (0, 0, 0, 110))


def cursor_rot(p):
    # A circling arrow round the point of rotation.
    p.line(arc(11.5, 12.5, 8.5, -40, 250, 30), 1.4)
    tip = arc(11.5, 12.5, 8.5, -40, -40, 1)[0]
    p.poly([(tip[0] + 3.5, tip[1] - 0.5), (tip[0] - 3.5, tip[1] - 1.2), (tip[0] + 1, tip[1] - 5)])
    p.rect(10.5, 11.5, 12.5, 13.5)


def wand(p):
    # A star spark at (6, 7), the wand's point, the stick going down to the right.
    cx, cy = 6.5, 7.5
    for a in range(0, 360, 45):
        r = 5.5 if a % 90 == 0 else 3.8
        c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
        p.line([(cx + 1.2 * c, cy + 1.2 * s), (cx + r * c, cy + r * s)], 1.0)
    p.rect(6, 7, 7, 8)
    p.line([(10, 11), (17, 18)], 2.2)


def srope(p):
    # A lasso loop whose tail starts at (5, 7).
    p.line(arc(10.5, 7, 5.2, 185, 520, 30), 1.1)
    p.line([(5.5, 7.5), (4, 12), (6.5, 16)], 1.1)
    p.rect(5, 7, 6, 8)


def sellipse(p):
    # A cross at (6, 6) and the ellipse it starts.
    for a, b in (((0.5, 6.5), (4.5, 6.5)), ((8.5, 6.5), (12.5, 6.5)),
                 ((6.5, 0.5), (6.5, 4.5)), ((6.5, 8.5), (6.5, 12.5))):
        p.line([a, b], 1.0)
    p.rect(6, 6, 7, 7)
    p.dashed(arc(16, 16, 6, 0, 360, 24), 1.5)


def centred_select(base, op=None):
    def draw(p):
        base(p)
        if op:
            _badge(p, op, 19.5, 21)
    draw.__name__ = "cursor_" + base.__name__ + ("_" + op if op else "")
    return draw


def cursor_bucket(p):
    # A bucket tipped to the left, pouring from its spout at (4, 23).
    p.poly([(6, 12), (14, 5), (22, 13), (15, 21)], fill=(255, 255, 255, 255))
    p.outline([(6, 12), (14, 5), (22, 13), (15, 21)], 1.3)
    p.poly([(6, 12), (15, 21), (10.5, 17.8), (7, 15)])
    p.line([(10, 8.5), (9, 3), (15, 1.5), (18, 9)], 1.1)
    p.line([(6.2, 13.5), (4.5, 17), (4.5, 23.5)], 1.6)


def cursor_spoit(p):
    # An eyedropper whose glass tip touches (4, 26), the bulb at the top right.
    p.line([(4.5, 26.5), (11, 20)], 1.6)
    p.poly([(9, 16.5), (14.5, 22), (12, 24.5), (6.5, 19)])
    p.poly([(11.5, 14), (17, 19.5), (15, 21.5), (9.5, 16)])
    p.ellipse(15, 5, 25, 15, fill=INK)
    p.line([(13, 13), (17.5, 17.5)], 3.5)


def _lens(p):
    p.ellipse(1.5, 1.5, 13.5, 13.5, width=1.5)
    p.line([(12, 12), (19.5, 19.5)], 2.6)


def cursor_zoomin(p):
    _lens(p)
    p.line([(4.5, 7.5), (10.5, 7.5)], 1.3)
    p.line([(7.5, 4.5), (7.5, 10.5)], 1.3)


def cursor_zoomout(p):
    _lens(p)
    p.line([(4.5, 7.5), (10.5, 7.5)], 1.3)


def cursor_select(p):
    arrow(p)
    _sel_rect(p)


# name, drawing, plain width and height, whether a mirrored left-hand picture is made
CURSORS = [
    ("cursor_brush", cursor_brush, 8, 20, True),
    ("cursor_brush_str", cursor_brush_str, 8, 27, True),
    ("cursor_brush_dis", cursor_brush_dis, 18, 22, True),
    ("cursor_eraser", cursor_eraser, 14, 17, True),
    ("cursor_bucket", cursor_bucket, 24, 25, False),
    ("cursor_cross", cursor_cross, 17, 17, False),
    ("cursor_grad", cursor_grad, 24, 20, False),
    ("cursor_move", cursor_move, 23, 23, False),
    ("cursor_moveselect", cursor_moveselect, 23, 23, False),
    ("cursor_layer", cursor_layer, 25, 17, False),
    ("cursor_rot", cursor_rot, 23, 24, False),
    ("cursor_div", cursor_div, 24, 24, False),
    ("cursor_spoit", cursor_spoit, 26, 28, False),
    ("cursor_zoomin", cursor_zoomin, 21, 21, False),
    ("cursor_zoomout", cursor_zoomout, 21, 21, False),
    ("cursor_select_move", cursor_select_move, 26, 27, False),
]
for op in (None, "plus", "minus", "and"):
    suffix = "_" + op if op else ""
    CURSORS += [
        ("cursor_select" + suffix, select_cursor(_sel_rect, op), 24, 24, False),
        ("cursor_spolygon" + suffix, select_cursor(_sel_polygon, op), 24, 24, False),
        ("cursor_wand" + suffix, centred_select(wand, op), 24, 25, False),
        ("cursor_srope" + suffix, centred_select(srope, op), 24, 25, False),
        ("cursor_sellipse" + suffix, centred_select(sellipse, op), 24, 25, False),
    ]


def render(fn, w, h, mag):
    pen = Pen(w, h, mag)
    fn(pen)
    return pen.result(w, h)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, fn, w, h, mirrored in CURSORS:
        for mag, suffix in ((1, ""), (2, "_x2")):
            image = render(fn, w, h, mag)
            image.save(os.path.join(OUT, name + suffix + ".png"), optimize=True)
            if mirrored:
                ImageOps.mirror(image).save(os.path.join(OUT, "inv_" + name + suffix + ".png"), optimize=True)
    with open(os.path.join(HERE, "images_cursor.qrc"), "w") as qrc:
        qrc.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/images_cursor">\n')
        for f in sorted(os.listdir(OUT)):
            qrc.write('    <file alias="%s">images_cursor/%s</file>\n' % (f, f))
        qrc.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
