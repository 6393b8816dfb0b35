#!/usr/bin/python3
"""Writes the built-in gradient files of resources/grads/ and resources/grads.qrc.

Every file is a single-gradient QVG document: linear, anti-aliased, repeat 1, each stop
a specific opaque colour. Four files are kept exactly as first shipped (Agate, Sepia1,
Autumn Foliage, Gold4); the others are drawn from the palettes below, and the variants of
one family are its palette shifted, reversed or re-spaced. The files are committed; run
this only after changing a palette:

    /usr/bin/python3 resources/make_grads.py
"""

import os
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "grads")

# Resource name, English name, spread, hue, stops as (position, easing, r, g, b).
FIXED = {
    "Agate": ("pad", 0, [(0, "linear", 47, 62, 70), (0.25, "linear", 53, 79, 82), (0.5, "linear", 82, 121, 111),
                         (0.75, "smooth50", 132, 169, 140), (1, "linear", 202, 210, 197)]),
    "Sepia1": ("pad", 0, [(0, "smooth50", 117, 83, 37), (1, "linear", 230, 208, 177)]),
    "Autumn Foliage": ("pad", 70, [(0, "linear", 31, 0, 99), (0.246106, "linear", 137, 14, 168),
                                   (0.510903, "linear", 214, 109, 217), (0.797508, "linear", 220, 140, 172),
                                   (1, "linear", 245, 217, 218)]),
    "Gold4": ("repeat", 0, [(0, "smooth", 208, 177, 85), (0.523256, "flat", 249, 239, 164),
                            (0.767442, "smooth", 197, 160, 61), (0.879845, "smooth", 255, 233, 193),
                            (0.937984, "smooth", 230, 200, 46), (1, "flat", 162, 139, 21)]),
}

# The families in list order: resource stem, English name, variant count, palette, easing.
FAMILIES = [
    ("Z0_BlueNeon", "Blue Neon", 1, ["041030", "1040a0", "20a0ff", "a0f0ff"], "smooth50"),
    ("Z0_Chamomile", "Chamomile", 1, ["f8f4e0", "f0e090", "e8c040", "a08020"], "linear"),
    ("Z0_Citron", "Citron", 1, ["fffbe0", "f8f060", "c8d830", "60a020"], "linear"),
    ("Z0_Fireplace", "Fireplace", 1, ["200000", "801000", "e05000", "ffb020", "fff0a0"], "smooth50"),
    ("Z0_Hibiscus", "Hibiscus", 1, ["400018", "c01850", "f06090", "ffd0e0"], "linear"),
    ("Z0_Lollipop", "Lollipop", 1, ["ff4080", "ffa040", "ffff60", "60e0a0", "4080ff"], "linear"),
    ("Z0_RedHot", "Red Hot", 1, ["100000", "a00000", "ff3000", "ffc040"], "smooth"),
    ("Z0_Relax", "Relax", 1, ["304830", "70a080", "c0e0c8", "f0f8f0"], "smooth50"),
    ("Z0_Retro", "Retro", 1, ["403020", "a06040", "e0a060", "f0e0b0", "60a0a0"], "linear"),
    ("Z0_Twilight", "Twilight", 1, ["101030", "403070", "a05080", "f0a070"], "linear"),
    ("Z0_Vivid", "Vivid", 1, ["ff0060", "ff8000", "ffe000", "00c060", "0060ff", "8000c0"], "linear"),
    ("Z0_Warm", "Warm", 1, ["602010", "c05020", "f0a050", "fff0c0"], "linear"),
    ("Hydrangea", "Hydrangea", 1, ["302060", "6050b0", "9090e0", "c0b0f0", "f0e8ff"], "linear"),
    ("Antique", "Antique", 1, ["302418", "705838", "b09060", "e8d8b0"], "smooth50"),
    ("Aurora", "Aurora", 3, ["001020", "006050", "20c080", "a0f0a0", "e0a0ff"], "smooth50"),
    ("Cassis", "Cassis", 1, ["200010", "601040", "a03070", "e0a0c0"], "linear"),
    ("Colorful", "Colorful", 1, ["ff0000", "ffa000", "ffff00", "00ff00", "00ffff", "0000ff", "ff00ff"], "linear"),
    ("Chic", "Chic", 2, ["202020", "504848", "908078", "d8d0c8"], "linear"),
    ("Sepia", "Sepia", 5, ["302010", "755325", "b09060", "e6d0b1"], "smooth50"),
    ("Denim", "Denim", 1, ["101828", "203860", "5070a0", "b0c0d8"], "linear"),
    ("Noir", "Noir", 1, ["000000", "303030", "808080", "ffffff"], "smooth"),
    ("Pastel", "Pastel", 2, ["ffd0e0", "fff0c0", "d0ffd0", "c0e0ff", "e0d0ff"], "linear"),
    ("Peach", "Peach", 1, ["a04030", "f08060", "ffc0a0", "fff0e0"], "linear"),
    ("Macaroon", "Macaroon", 1, ["f0b0c0", "f8e0a0", "c0e0b0", "b0d0f0"], "flat"),
    ("Agate", "Agate", 1, None, None),
    ("Rose", "Rose", 1, ["300010", "901030", "e05070", "ffd0d8"], "smooth50"),
    ("Dark Forest", "Dark Forest", 1, ["000800", "103010", "305030", "708050"], "linear"),
    ("Summer", "Summer", 3, ["0060c0", "00b0e0", "80f0f0", "fff8c0", "ffe060"], "linear"),
    ("Summer Forest", "Summer Forest", 1, ["103000", "308010", "80c030", "e0f080"], "linear"),
    ("Dawn", "Dawn", 1, ["202050", "804080", "f08070", "ffe0a0"], "smooth50"),
    ("Gold - Gloss", "Gold - Gloss", 3, ["806010", "d0b050", "fff0b0", "c09030", "f0d070"], "smooth"),
    ("Gold", "Gold", 5, ["a08b15", "d0b155", "f9efa4", "c5a03d", "e6c82e"], "smooth"),
    ("Silver - Gloss", "Silver - Gloss", 2, ["606060", "b0b0b8", "ffffff", "9098a0", "d8d8e0"], "smooth"),
    ("Silver", "Silver", 4, ["707070", "c0c0c8", "f8f8ff", "a0a0a8"], "smooth"),
    ("Autumn Foliage", "Autumn Foliage", 1, None, None),
    ("Autumn", "Autumn", 3, ["401000", "a03000", "e08020", "f0c040", "806020"], "linear"),
    ("Spring", "Spring", 3, ["f8d0e0", "fff0f0", "d0f0a0", "80c060"], "smooth50"),
    ("Blue Sky", "Blue Sky", 2, ["0040a0", "2080e0", "80c0ff", "e0f0ff"], "linear"),
    ("Light Color Gradient", "Light Color Gradient", 6, ["ffe0e0", "fff0d0", "f0ffd0", "d0f0ff", "e8e0ff"],
     "linear"),
    ("Morning Glow", "Morning Glow", 2, ["402050", "c05060", "ffa060", "fff0c0"], "smooth50"),
    ("Winter", "Winter", 3, ["203048", "6080a0", "b0c8e0", "ffffff"], "linear"),
    ("Copper - Gloss", "Copper - Gloss", 4, ["502010", "b06030", "ffc090", "904020", "e09060"], "smooth"),
    ("Copper", "Copper", 4, ["602810", "b86838", "e8a070", "8c4020"], "smooth"),
    ("Dark Color Gradient", "Dark Color Gradient", 2, ["400010", "402000", "103010", "001840", "200030"], "linear"),
    ("Gemstone - Amethyst", "Gemstone - Amethyst", 1, ["200030", "602080", "a060d0", "e0c0ff"], "smooth50"),
    ("Gemstone - Fluorite", "Gemstone - Fluorite", 1, ["204060", "40a0a0", "a0e0c0", "c0a0e0"], "smooth50"),
    ("Gemstone - Malachite", "Gemstone - Malachite", 1, ["002010", "006040", "20a070", "80e0b0", "004020"],
     "linear"),
    ("Night Sky", "Night Sky", 1, ["000008", "081030", "203060", "405890"], "linear"),
    ("Cherry Blossoms at Night", "Cherry Blossoms at Night", 1, ["100818", "402040", "c07090", "ffd8e8"],
     "smooth50"),
    ("Dawing Sky", "Dawing Sky", 1, ["102040", "406090", "c090a0", "ffd8b0"], "linear"),
    ("Dusk", "Dusk", 3, ["100820", "402060", "c04060", "ff9050", "ffe0a0"], "smooth50"),
]

# Variants that repeat rather than pad.
REPEATING = {"Gold1", "Gold2", "Gold3", "Gold4", "Silver1", "Silver2", "Silver4"}


def rgb(hexcode):
    return tuple(int(hexcode[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def variant_stops(palette, easing, k):
    """Variant k (0-based) of a palette: the palette itself, then reversed, then with a
    midpoint colour added between each pair, then with the colours folded back (a
    mirrored sweep), and so on, each easing kept."""
    colours = [rgb(c) for c in palette]
    form = k % 4
    if form == 1:
        colours = colours[::-1]
    elif form == 2:
        dense = []
        for a, b in zip(colours, colours[1:]):
            dense += [a, mix(a, b, 0.5)]
        colours = dense + [colours[-1]]
    elif form == 3:
        colours = colours + colours[-2::-1]
    if k >= 4:
        # Further variants lighten towards white.
        colours = [mix(c, (255, 255, 255), 0.25 * (k - 3)) for c in colours]
    colours = colours[:15]
    n = len(colours)
    return [(round(i / (n - 1), 6), easing, *c) for i, c in enumerate(colours)]


def number(v):
    text = "%.6f" % v
    return text.rstrip("0").rstrip(".") if "." in text else text


def document(name, spread, hue, stops):
    prop = 'name=%s type="linear" spread="%s" hue="%d" aa="true" repeat="1"' % (quoteattr(name), spread, hue)
    controls = "".join(
        '\t\t\t<Control pos="%s" alpha="1" interp="%s" colorType="spec" colorR="%d" colorG="%d" colorB="%d" />\n'
        % (number(p), e, r, g, b) for p, e, r, g, b in stops)
    return ('<?xml version="1.0" encoding="UTF-8" ?>\n<Root>\n\t<Gradient>\n'
            '\t\t<Prop %s />\n\t\t<PropSrc %s />\n'
            '\t\t<Controls>\n%s\t\t</Controls>\n\t\t<ControlsSrc>\n%s\t\t</ControlsSrc>\n'
            '\t</Gradient>\n</Root>\n') % (prop, prop, controls, controls)


def main():
    os.makedirs(OUT, exist_ok=True)
    names = []
    for stem, english, count, palette, easing in FAMILIES:
        for k in range(count):
            resource = stem + (str(k + 1) if count > 1 else "")
            if resource in FIXED:
                spread, hue, stops = FIXED[resource]
            else:
                spread = "repeat" if resource in REPEATING else "pad"
                hue, stops = 0, variant_stops(palette, easing, k)
            display = english + (" %d" % (k + 1) if count > 1 else "")
            with open(os.path.join(OUT, resource + ".qvg"), "w", encoding="utf-8") as f:
                f.write(document(display, spread, hue, stops))
            names.append(resource)
    assert len(names) == 93, len(names)
    with open(os.path.join(HERE, "grads.qrc"), "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/grads">\n')
        for resource in names:
            f.write('    <file alias="%s.qvg">grads/%s.qvg</file>\n' % (resource, resource))
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
