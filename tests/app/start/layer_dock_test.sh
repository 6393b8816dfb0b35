#!/usr/bin/env bash
# The layer dock as a user meets it, on a display of its own (Xvfb): the program opens a
# three-layer PSD from its command line; the bottom row of the layer list is dragged to
# the top with the mouse, and the eye of the row that is then lowest is clicked; File >
# Save As writes a PSD. psd-tools must read the new layer order and the hidden layer.
#   layer_dock_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"
# A screen tall enough for the right column's four docks at their preferred sizes.
screen=1280x1024

keep_files='*.png *.psd *.log'
document_session layer_dock_test "" "$@"
"$python" -c 'import psd_tools' 2>/dev/null || fail "python3-psd-tools is not installed"

# Bottom to top: an opaque blue ground, a red and a green rectangle; the file's first
# image is the flattened picture, as PSD writers put it.
"$convert" -label ground -size 240x160 xc:'#2040c0' \
  \( -label red -size 240x160 xc:none -fill '#e01010' -draw 'rectangle 30,20 150,100' \) \
  \( -label green -size 240x160 xc:none -fill '#10c010' -draw 'rectangle 100,60 200,140' \) \
  \( -clone 0-2 -background none -flatten \) -insert 0 -depth 8 "$scratch/layered.psd" ||
  fail "ImageMagick could not write the layered PSD"

"$program" "$scratch/layered.psd" >"$scratch/program.log" 2>&1 &
pid=$!
window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
[ -n "$window" ] || fail "no visible main window within 15 s"
xdotool windowsize "$window" 1200 1000 windowmove "$window" 0 0 2>/dev/null || true

# The rows' eyes: the top of a shown layer's mark between the two dark sides of its
# cell (a pixel either way), one row above the other. Prints "x y" per row, the top
# row first.
eyes() {
  "$python" - "$1" <<'PY'
import sys
import numpy as np
from PIL import Image
shot = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int16)
mark = (shot == (215, 215, 215)).all(axis=2)
side = (shot == (32, 32, 32)).all(axis=2)
H, W = mark.shape
rows = []
for y, x in zip(*np.nonzero(mark)):
    if x < 16 or x >= W - 16:
        continue
    left = [x - d for d in range(6, 15) if side[y, x - d]]
    right = [x + d for d in range(6, 15) if side[y, x + d]]
    if not left or not right or (rows and abs(rows[-1][1] - y) < 8):
        continue
    rows.append(((left[0] + right[0]) // 2, int(y) + 2))
for x, y in rows:
    print(x, y)
PY
}

rows=''
for _ in $(seq 40); do
  sleep 0.25
  xdotool mousemove 600 740
  "$import" -window root "$scratch/opened.png"
  rows=$(eyes "$scratch/opened.png")
  [ "$(wc -l <<<"$rows")" -eq 3 ] && break
done
[ "$(wc -l <<<"$rows")" -eq 3 ] || fail "the layer list does not show three rows with their eyes: $rows"
read -r ex top <<<"$(sed -n 1p <<<"$rows")"
read -r _ bottom <<<"$(sed -n 3p <<<"$rows")"
row=$(((bottom - top) / 2))
echo "layer_dock_test: eyes at x $ex, rows from $top to $bottom, $row apart"

# The ground's row (the bottom one) by its label, up in small steps into the upper
# third of the top row; then the eye of the row that is lowest afterwards.
label=$((ex + 120))
xdotool mousemove "$label" "$bottom"
sleep 0.2
xdotool mousedown 1
for y in $(seq "$bottom" -6 $((top - row / 2 + 5))); do
  xdotool mousemove "$label" "$y"
  sleep 0.02
done
xdotool mousemove "$label" $((top - row / 2 + 5))
sleep 0.2
xdotool mouseup 1
sleep 0.5
xdotool mousemove "$ex" "$bottom"
sleep 0.2
xdotool click 1
sleep 0.5
xdotool mousemove 600 740
sleep 0.3
"$import" -window root "$scratch/changed.png"
[ "$(eyes "$scratch/changed.png" | wc -l)" -eq 2 ] || fail "after the eye click the list does not show two marks"

save="$scratch/reordered.psd"
file_save_as "$window" "$save"
for _ in $(seq 100); do
  [ -s "$save" ] && break
  sleep 0.1
done
[ -s "$save" ] || fail "Save As did not write $save"
sleep 0.5

"$python" - "$save" <<'PY' || fail "psd-tools does not read the new order and visibility"
import sys
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
layers = [(layer.name, layer.visible) for layer in psd]
print("layer_dock_test: psd-tools reads, bottom to top,", layers)
want = [("red", False), ("green", True), ("ground", True)]
if layers != want:
    sys.exit("expected %s" % want)
PY
