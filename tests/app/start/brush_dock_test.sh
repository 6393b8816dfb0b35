#!/usr/bin/env bash
# The brush dock on a display of its own (Xvfb), as a new user finds it: the list holds
# the built-in presets. A click on the "AirBrush" row and a drag paint a wide, soft
# stroke; a click on the "Pen" row and a drag below it a narrow, opaque one, judged in
# the document saved as PNG. The eraser key then shows the eraser list in the dock.
#   brush_dock_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session brush_dock_test "" "$@"

"$convert" -size 500x400 xc:white -depth 8 "PNG24:$scratch/white.png" || fail "ImageMagick wrote no PNG"
open_document "$scratch/white.png" 1270 790

away() { xdotool mousemove 1275 795; }
shot() {
  away
  sleep 0.3
  "$import" -window root "$scratch/$1.png"
}

origin=''
for _ in $(seq 80); do
  sleep 0.25
  shot opened
  origin=$(find_white_document "$scratch/opened.png") && break
done
[ -n "$origin" ] || fail "the white document is not shown at zoom 1 anywhere on the screen"
read -r ox oy <<<"$origin"
echo "brush_dock_test: canvas at $ox,$oy"

# The list's type squares: a pen's is 0x303030 inside its frame. The topmost block of
# 10 x 10 such pixels left of the canvas is the "Pen" row (the list's first); "AirBrush"
# is the seventh, its square 0xD0D0D0. The dock may show only a row or two: the wheel
# scrolls the list by one row a step.
pen=$(find_list_square "$scratch/opened.png" "$ox" 48,48,48) || fail "no pen row in a brush list left of the canvas"
read -r px py <<<"$pen"
echo "brush_dock_test: Pen row at $px,$py"
wheel() {
  xdotool mousemove $((px + 60)) "$py"
  sleep 0.2
  for _ in $(seq "$2"); do
    xdotool click "$1"
    sleep 0.1
  done
  sleep 0.3
}
scroll_down() { wheel 5 "$1"; }
scroll_up() { wheel 4 "$1"; }

click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.5
}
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

# The name column of the row: right of the size text.
scroll_down 6
shot airbrush-row
[ "$(rgb_at "$scratch/airbrush-row.png" "$px" "$py")" = "208,208,208" ] ||
  fail "six rows below the pen the list shows no airbrush square"
click $((px + 60)) "$py"
shot airbrush-chosen
drag 100
scroll_up 6
click $((px + 60)) "$py"
shot pen-chosen
drag 280
shot strokes

save_png "$scratch/saved.png"
"$convert" "$scratch/saved.png" -depth 8 txt:"$scratch/saved.txt" || fail "ImageMagick did not read the saved PNG"

# Across column 250 of the document: how many rows of each band are marked, and the
# darkest red value there (0 where the black stroke is opaque).
measure() {
  "$python" - "$scratch/saved.png" "$1" "$2" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
top, bottom = int(sys.argv[2]), int(sys.argv[3])
col = s[top:bottom, 250]
marked = (col < 250).any(axis=1)
print(int(marked.sum()), int(col.min()))
PY
}
read -r wide wide_min <<<"$(measure 20 190)"
read -r narrow narrow_min <<<"$(measure 220 340)"
echo "brush_dock_test: airbrush stroke $wide rows, darkest $wide_min; pen stroke $narrow rows, darkest $narrow_min"
[ "$wide" -ge 35 ] && [ "$wide" -le 65 ] || fail "the airbrush stroke is $wide pixels wide, not about 50"
[ "$wide_min" -gt 0 ] || fail "the airbrush stroke is opaque somewhere"
[ "$narrow" -ge 10 ] && [ "$narrow" -le 20 ] || fail "the pen stroke is $narrow pixels wide, not about 15"
[ "$narrow_min" -eq 0 ] || fail "the pen stroke is nowhere opaque (darkest $narrow_min)"

# The eraser tool's key: the dock shows the eraser list, whose first rows are erasers
# (white type squares) where the pen's square was.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool mousemove $((ox + 250)) $((oy + 200))
sleep 0.2
xdotool key --clearmodifiers e
sleep 0.5
shot erasers
[ "$(rgb_at "$scratch/erasers.png" "$px" "$py")" = "255,255,255" ] ||
  fail "after E the first row shows no eraser square"
# The rows below it: the squares' outlines down the same column give the row pitch
# (the list may be too short to scroll a whole row).
pitch=$("$python" - "$scratch/erasers.png" "$px" "$py" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
x, y = int(sys.argv[2]), int(sys.argv[3])
# Below the first (chosen) row the outlines repeat with the rows: the smallest shift
# that maps the pattern onto itself. The bar under the list leaves room for about
# four rows.
col = s[y + 15:y + 75, x].max(axis=1) < 160
print(next((lag for lag in range(10, 40) if (col[:20] == col[lag:lag + 20]).all()), 0))
PY
)
[ "$pitch" -gt 10 ] || fail "no row pitch under the first eraser row"
for row in 1 2 3; do
  [ "$(rgb_at "$scratch/erasers.png" "$px" $((py + row * pitch)))" = "255,255,255" ] ||
    fail "after E row $row shows no eraser square"
done
echo "brush_dock_test: E shows the eraser list"

stop "$pid"
pid=''
echo "brush_dock_test: passed"
