#!/usr/bin/env bash
# View > Grid on a display of its own (Xvfb), judged from screenshots. An 800 x 600
# white picture at 600 dpi (3.39 x 2.54 cm) with two red marks at known canvas places
# is opened; the grid keeps the settings of a new user (1 cm x 1 cm). At the zoom the
# picture opens with and again at View > 200%, the grid is switched on from the menu:
# the screen must change, and its strongest blue lines must lie where the centimetre
# lines fall, k x 600 / 2.54 canvas pixels from the canvas's left and top edges, mapped
# through the zoom and place the two marks give.
#   view_grid_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session view_grid_test "" "$@"

"$convert" -size 800x600 xc:white -fill '#e01010' -draw 'rectangle 300,250 309,259' \
  -draw 'rectangle 500,350 509,359' -units PixelsPerInch -density 600 -depth 8 \
  "PNG24:$scratch/picture.png" || fail "ImageMagick wrote no PNG"
open_document "$scratch/picture.png" 1200 800
sleep 2

# check_grid OFF ON ZOOM: the centimetre lines of ON (OFF without the grid) at their
# places; ZOOM, when given, is the zoom the marks must show.
check_grid() {
  "$python" - "$scratch/$1.png" "$scratch/$2.png" "${3:-0}" <<'PY'
import sys
import numpy as np
from PIL import Image
off = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
on = np.asarray(Image.open(sys.argv[2]).convert('RGB')).astype(np.int32)
want_zoom = float(sys.argv[3])
H, W = off.shape[:2]
red = (off[:, :, 0] > 190) & (off[:, :, 1] < 70) & (off[:, :, 2] < 70)
# The two marks: red blocks at least 6 pixels a side (the navigator's copy is smaller).
seen = np.zeros_like(red)
marks = []
for y, x in zip(*np.nonzero(red)):
    if seen[y, x]:
        continue
    x1 = x
    while x1 + 1 < W and red[y, x1 + 1]:
        x1 += 1
    y1 = y
    while y1 + 1 < H and red[y1 + 1, x]:
        y1 += 1
    seen[y:y1 + 1, x:x1 + 1] = True
    if x1 - x >= 5 and abs((x1 - x) - (y1 - y)) <= 1:
        marks.append((x, y, x1, y1))
# The pair 200 canvas pixels apart across and 100 down, each mark 10 canvas pixels a
# side (the colour dock has red too).
pairs = []
for a in marks:
    for b in marks:
        zoom = (b[0] - a[0]) / 200.0
        if zoom > 0.2 and abs((b[1] - a[1]) / 100.0 - zoom) <= 0.03 and \
                abs(a[2] - a[0] + 1 - 10 * zoom) <= 2 and abs(b[2] - b[0] + 1 - 10 * zoom) <= 2:
            pairs.append((a, b, zoom))
if len(pairs) != 1:
    sys.exit("the two red marks are not on the screen once: %s" % marks)
(ax, ay, _, _), (bx, by, _, _), zoom = pairs[0]
if want_zoom and abs(zoom - want_zoom) > 0.03:
    sys.exit("the zoom is %.3f, not %.3f" % (zoom, want_zoom))
ox, oy = ax - 300 * zoom, ay - 250 * zoom
# The canvas on the screen: white around its middle row and column.
white = (off == 255).all(axis=2)
cx, cy = int(round(ox + 400 * zoom)), int(round(oy + 305 * zoom))
x0 = cx
while x0 > 0 and white[cy, x0 - 1]:
    x0 -= 1
x1 = cx
while x1 + 1 < W and white[cy, x1 + 1]:
    x1 += 1
y0 = cy
while y0 > 0 and white[y0 - 1, cx]:
    y0 -= 1
y1 = cy
while y1 + 1 < H and white[y1 + 1, cx]:
    y1 += 1
x0, x1, y0, y1 = x0 + 3, x1 - 3, y0 + 3, y1 - 3
drop = (off[:, :, 0] - on[:, :, 0])[y0:y1 + 1, x0:x1 + 1].astype(float)
changed = int((drop != 0).sum())
print("zoom %.3f, canvas origin %.1f,%.1f, visible %d..%d x %d..%d, %d pixels changed"
      % (zoom, ox, oy, x0, x1, y0, y1, changed))
if changed == 0:
    sys.exit("the grid drew nothing on the canvas")
cm = 600 / 2.54
# A line may spread over two screen columns; each place counts what three hold. The
# centimetre lines must outdo every other line (the millimetre ones) at their places.
def check(profile, first, origin, count, what):
    window = np.convolve(profile, np.ones(3), mode='same')
    want = [origin + k * cm * zoom - first for k in range(1, count + 1)]
    want = [e for e in want if 3 <= e <= len(profile) - 4]
    if not want:
        sys.exit("%s: no centimetre line falls on the visible canvas" % what)
    at = [window[int(e) - 3:int(e) + 4].max() for e in want]
    near = np.zeros(len(profile), bool)
    for e in want:
        near[max(0, int(e) - 4):int(e) + 6] = True
    other = window[~near].max() if (~near).any() else 0.0
    print("%s: centimetre lines %s at %s, other lines at most %.1f"
          % (what, ["%.1f" % (e + first) for e in want], ["%.1f" % v for v in at], other))
    if min(at) < 16 or min(at) <= other:
        sys.exit("%s: the centimetre lines are not where they belong" % what)
check(drop.mean(axis=0), x0, ox, int(800 / cm), "columns")
check(drop.mean(axis=1), y0, oy, int(600 / cm), "rows")
PY
}

screen_shot fit-off
window_keys alt+v g
screen_shot fit-on
check_grid fit-off fit-on || fail "the grid at the opening zoom"

# Off again, then 200% (the fifth entry of the View menu), then on.
window_keys alt+v g
window_keys alt+v Down Down Down Down Return
screen_shot zoom-off
window_keys alt+v g
screen_shot zoom-on
check_grid zoom-off zoom-on 2 || fail "the grid at 200%"
echo "view_grid_test: passed"
