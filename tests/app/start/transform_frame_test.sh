#!/usr/bin/env bash
# Select > Transform on a display of its own (Xvfb), judged from screenshots: with an
# 800 x 600 white picture with a red block open and zoomed out a step, Select All (Ctrl+A) and Select >
# Transform (Ctrl+T) show the frame's eight square handles around the picture; a drag
# of the bottom-right handle a quarter of the way to the centre scales the content to
# three quarters about its centre, which Return commits.
#   transform_frame_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session transform_frame_test "" "$@"

"$convert" -size 800x600 xc:white -fill '#e01010' -draw 'rectangle 200,150 599,449' -depth 8 \
  "PNG24:$scratch/picture.png" || fail "ImageMagick wrote no PNG"
open_document "$scratch/picture.png" 1200 800
sleep 2

# Each key here waits 0.8 s, the pause this test was settled with.
key_wait=0.8
shot() {
  xdotool mousemove 1190 790
  sleep 0.5
  "$import" -window root "$scratch/$1.png"
}
# "left top right bottom" of the centres of the square handles on a screenshot (a black
# 8 x 8 outline around a light 4 x 4 middle), then their count; fails without any.
handles() {
  "$python" - "$scratch/$1.png" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
black = (s == 0).all(axis=2)
light = (s == 240).all(axis=2)
H, W = black.shape
found = []
for y, x in zip(*np.nonzero(light[:H - 8, :W - 8])):
    # (x, y) the light middle's top left; the outline starts two pixels out.
    ox, oy = x - 2, y - 2
    if ox < 0 or oy < 0 or not light[y:y + 4, x:x + 4].all():
        continue
    box = black[oy:oy + 8, ox:ox + 8]
    if box[0].all() and box[7].all() and box[:, 0].all() and box[:, 7].all():
        found.append((ox + 4, oy + 4))
found = sorted(set(found))
if not found:
    sys.exit(1)
xs = [p[0] for p in found]
ys = [p[1] for p in found]
print(min(xs), min(ys), max(xs), max(ys), len(found))
PY
}
# One zoom step out (Ctrl+-) leaves desk around the picture for the frame's handles.
window_keys ctrl+minus
shot opened
handles opened >/dev/null && fail "handles before any transform"
read -r bl bt br bb <<<"$(red_box opened)" || fail "the picture's block is not on the screen"
echo "transform_frame_test: block at $bl $bt $br $bb"

window_keys ctrl+a
window_keys ctrl+t
shot frame
frame=$(handles frame) || fail "Select > Transform shows no handles"
read -r fl ft fr fb count <<<"$frame"
echo "transform_frame_test: handles $frame"
[ "$count" -eq 8 ] || fail "$count handles instead of 8"
# The frame spans the picture: 802 x 602 image pixels around the 400 x 300 block.
"$python" - "$fl $ft $fr $fb" "$bl $bt $br $bb" <<'PY' || fail "the frame $frame does not lie around the picture"
import sys
fl, ft, fr, fb = map(int, sys.argv[1].split())
bl, bt, br, bb = map(int, sys.argv[2].split())
z = (br - bl + 1) / 400.0
ok = abs((fr - fl) - 802 * z) <= 3 and abs((fb - ft) - 602 * z) <= 3
ok = ok and abs((fl + fr) / 2 - (bl + br) / 2) <= 2 and abs((ft + fb) / 2 - (bt + bb) / 2) <= 2
sys.exit(0 if ok else 1)
PY

# The bottom-right handle, dragged an eighth of the frame inward on both axes.
dx=$(((fr - fl) / 8)) dy=$(((fb - ft) / 8))
xdotool mousemove "$fr" "$fb"
sleep 0.3
xdotool mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove $((fr - dx * step / 10)) $((fb - dy * step / 10))
  sleep 0.05
done
xdotool mouseup 1
sleep 1
window_keys Return
shot scaled
read -r sl st sr sb <<<"$(red_box scaled)" || fail "no red block after the drag"
echo "transform_frame_test: block after the drag $sl $st $sr $sb"
"$python" - "$bl $bt $br $bb" "$sl $st $sr $sb" <<'PY' || fail "the block was not scaled to 3/4 about its centre"
import sys
bl, bt, br, bb = map(int, sys.argv[1].split())
sl, st, sr, sb = map(int, sys.argv[2].split())
ok = abs((sr - sl) / (br - bl) - 0.75) <= 0.03 and abs((sb - st) / (bb - bt) - 0.75) <= 0.03
ok = ok and abs((sl + sr) - (bl + br)) <= 4 and abs((st + sb) - (bt + bb)) <= 4
sys.exit(0 if ok else 1)
PY
handles scaled >/dev/null && fail "the handles stayed after Return"
echo "transform_frame_test: passed"
