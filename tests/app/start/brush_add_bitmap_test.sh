#!/usr/bin/env bash
# A bitmap brush made from a picture file on a display of its own (Xvfb), as a user
# makes one: the brush dock's add button, "Add Bitmap Brush (File)" in its menu, the
# path of a black disc drawn by ImageMagick typed into the file dialog. A drag on the
# document then paints with the disc: the PNG saved afterwards shows a band of opaque
# black as tall as the brush, with round ends, where the pen's band would be thin.
#   brush_add_bitmap_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session brush_add_bitmap_test "" "$@"

"$convert" -size 500x400 xc:white -depth 8 "PNG24:$scratch/white.png" || fail "ImageMagick wrote no PNG"
"$convert" -size 64x64 xc:none -fill black -draw "circle 31.5,31.5 31.5,2" "PNG32:$scratch/disc.png" ||
  fail "ImageMagick wrote no disc"
open_document "$scratch/white.png" 1270 790

away() { xdotool mousemove 1275 795; }
shot() {
  away
  sleep 0.3
  "$import" -window root "$scratch/$1.png"
}

# The add button of the bar under the list: the first icon right of the bar's first
# separator (a one-pixel light grey line between background columns) below the list's
# first row and left of the canvas; "x y" of the icon's middle.
find_add_button() {
  "$python" - "$1" "$2" "$3" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
right, top = int(sys.argv[2]), int(sys.argv[3])
grey = s.max(axis=2)
H, W = grey.shape
line = (grey >= 200) & (grey <= 232)
bg = grey >= 236
dark = grey < 120
for y in range(top, H - 12):
    for x in range(1, right - 40):
        if not (line[y:y + 12, x].all() and bg[y:y + 12, x - 1].all() and bg[y:y + 12, x + 1].all()):
            continue
        band = dark[y:y + 12, x + 2:x + 40].any(axis=0)
        if not band.any():
            continue
        x0 = x + 2 + int(np.argmax(band))
        x1 = x0
        while x1 + 1 < x + 40 and band[x1 + 1 - (x + 2)]:
            x1 += 1
        rows = np.nonzero(dark[y - 4:y + 20, x0:x1 + 1].any(axis=1))[0]
        print((x0 + x1) // 2, y - 4 + (int(rows[0]) + int(rows[-1])) // 2)
        sys.exit(0)
sys.exit(1)
PY
}

origin=''
for _ in $(seq 80); do
  sleep 0.25
  shot opened
  origin=$(find_white_document "$scratch/opened.png") && break
done
[ -n "$origin" ] || fail "the white document is not shown at zoom 1"
read -r ox oy <<<"$origin"
row=$(find_list_square "$scratch/opened.png" "$ox" 48,48,48) || fail "no brush list left of the canvas"
read -r rx ry <<<"$row"
button=$(find_add_button "$scratch/opened.png" "$ox" "$ry") || fail "no add button under the brush list"
read -r bx by <<<"$button"
echo "brush_add_bitmap_test: canvas at $ox,$oy, first row at $rx,$ry, add button at $bx,$by"

# The add menu opens at the pointer; its second entry is "Add Bitmap Brush (File)".
xdotool mousemove "$bx" "$by"
sleep 0.2
xdotool click 1
sleep 0.8
shot menu
xdotool key --clearmodifiers Down Down Return
sleep 1.5
shot dialog
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$scratch/disc.png"
xdotool key Return
sleep 2
shot added

ls "$XDG_DATA_HOME"/*/*/brush_bitmap/ 2>/dev/null | grep -q '_disc\.png$' ||
  fail "no stored copy of disc.png in the brush bitmap folder"

# The brush editor opens on the new brush, over the document: Return is its OK, which
# keeps the brush as it is and hides the editor.
editor=''
for _ in $(seq 40); do
  editor=$(xdotool search --onlyvisible --name '^Edit Brush$' 2>/dev/null | head -n 1) || true
  [ -n "$editor" ] && break
  sleep 0.1
done
[ -n "$editor" ] || fail "the brush editor did not open on the new brush"
xdotool windowfocus --sync "$editor" 2>/dev/null || true
sleep 0.3
xdotool key --clearmodifiers Return
sleep 0.8
xdotool search --onlyvisible --name '^Edit Brush$' >/dev/null 2>&1 && fail "OK left the editor open"
shot editor-closed
drag() {
  local y=$1
  xdotool mousemove $((ox + 100)) $((oy + y))
  sleep 0.2
  xdotool mousedown 1
  for step in $(seq 1 30); do
    xdotool mousemove $((ox + 100 + step * 10)) $((oy + y))
    sleep 0.02
  done
  xdotool mouseup 1
  sleep 0.5
}
xdotool windowfocus --sync "$window" 2>/dev/null || true
drag 200
shot stroke

save_png "$scratch/saved.png"
"$python" - "$scratch/saved.png" <<'PY' || fail "the saved stroke shows no disc stamps"
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
black = (s < 40).all(axis=2)
ys, xs = np.nonzero(black)
if len(xs) == 0:
    print("brush_add_bitmap_test: nothing black on the document")
    sys.exit(1)
left, right = xs.min(), xs.max()
# The band's height in each column: a disc of the brush's size along the drag.
heights = black.sum(axis=0)
mid = heights[(left + right) // 2]
print("brush_add_bitmap_test: black from x %d to %d, %d rows tall in the middle" % (left, right, mid))
# The brush is 70 pixels wide; the disc fills 59 of the picture's 64.
if not 45 <= mid <= 75:
    sys.exit(1)
# Round ends: a few columns in from the left end the band is still much lower than
# in the middle, as the first disc's edge is.
if not heights[left + 3] < mid * 0.6:
    print("brush_add_bitmap_test: the left end is %d rows tall, no disc's edge" % heights[left + 3])
    sys.exit(1)
# The stroke runs along the drag, 300 pixels and a disc.
if not 300 <= right - left <= 300 + 80:
    sys.exit(1)
# Stamps, not a smooth band: between two discs the band is lower than across one. At
# half the brush's width apart, some eight of them follow along the drag.
inner = heights[left + 35:right - 35]
low = inner < inner.max() - 2
gaps = int(low[0]) + int(np.count_nonzero(low[1:] & ~low[:-1]))
print("brush_add_bitmap_test: %d gaps between stamps" % gaps)
if gaps < 4:
    sys.exit(1)
PY
"$convert" "$scratch/saved.png" -crop 1x1+250+200 -depth 8 txt:- | grep -q '#000000' ||
  fail "ImageMagick reads no black at the middle of the stroke"

stop "$pid"
pid=''
echo "brush_add_bitmap_test: passed"
