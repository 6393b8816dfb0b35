#!/usr/bin/python3
"""Writes the small swatch files of this folder. Every number is a big-endian 16-bit
word: version, count, then per colour the space and four components. Run it again only
after changing a file's contents:

    /usr/bin/python3 tests/data/aco/make_aco.py
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def words(*values):
    return struct.pack(">%dH" % len(values), *values)


def section1(records):
    out = words(1, len(records))
    for space, w, x, y, z in records:
        out += words(space, w, x, y, z)
    return out


def section2(records):
    """Version 2: each record followed by its name, a word count of UTF-16 units
    (the closing zero included) and the units."""
    out = words(2, len(records))
    for (space, w, x, y, z), name in records:
        out += words(space, w, x, y, z)
        units = name.encode("utf-16-be") + b"\0\0"
        out += struct.pack(">I", len(units) // 2) + units
    return out


RGB = [
    (0, 0xFFFF, 0x8080, 0x0000, 0),
    (0, 0x1200, 0x34FF, 0x5601, 0),
    (0, 0x7FFF, 0x0101, 0xFF00, 0),
]

NAMED = [
    ((0, 0xC000, 0x2000, 0x40FF, 0), "Brick"),
    ((0, 0x0000, 0xFFFF, 0x0100, 0), "Leaf"),
]

GREY = [
    (8, 0, 0, 0, 0),
    (1, 0x1000, 0x2000, 0x3000, 0),  # another space: skipped
    (8, 5000, 0, 0, 0),
    (8, 10000, 0, 0, 0),
    (0, 0x0A00, 0x0B00, 0x0C00, 0),
]

FILES = {
    "rgb_v1.aco": section1(RGB),
    "named_v1_v2.aco": section1([r for r, _ in NAMED]) + section2(NAMED),
    "grey.aco": section1(GREY),
    # Announces three records and holds two and a half.
    "truncated.aco": section1(RGB)[:4 + 2 * 10 + 5],
}

for name, data in FILES.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
