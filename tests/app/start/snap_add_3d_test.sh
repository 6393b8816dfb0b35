#!/usr/bin/env bash
# Snap > Add 3D Perspective on a display of its own (Xvfb), judged from screenshots. An
# 800 x 600 blue picture is opened; the new layer's scene is a white 640 x 480 block
# around the canvas point under the middle of the canvas window. At the zoom the
# picture opens with (the whole canvas in view, centred in the window) and again after
# View > Zoom Out, the block must sit in the middle of the canvas as it shows, at four
# fifths of its width and height, with the picture showing on all four sides.
#   snap_add_3d_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session snap_add_3d_test "" "$@"

"$convert" -size 800x600 xc:'#2040c0' -depth 8 "PNG24:$scratch/picture.png" || fail "ImageMagick wrote no PNG"
open_document "$scratch/picture.png" 1200 800
sleep 2

# Snap > Add 3D Perspective: nine entries down from Off (Snap Settings, greyed without a
# snap kind that has settings, is passed over).
add_3d() {
  window_keys alt+n Down Down Down Down Down Down Down Down Down Return
  sleep 1
}
# check_block BEFORE AFTER: on AFTER, the white block centred on the canvas BEFORE shows.
check_block() {
  "$python" - "$scratch/$1.png" "$scratch/$2.png" <<'PY'
import sys
import numpy as np
from PIL import Image
before = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
after = np.asarray(Image.open(sys.argv[2]).convert('RGB')).astype(np.int32)
def blue(img):
    return (img[:, :, 0] < 80) & (img[:, :, 1] < 110) & (img[:, :, 2] > 150)
# The canvas: the rows and columns the blue picture fills (the navigator's small copy
# fills far fewer of them).
b = blue(before)
cols = b.sum(axis=0)
xs = np.nonzero(cols > 0.8 * cols.max())[0]
if cols.max() < 100:
    sys.exit("the blue picture is not on the screen")
x0, x1 = xs.min(), xs.max()
rows = b[:, x0:x1 + 1].sum(axis=1)
ys = np.nonzero(rows > 0.8 * rows.max())[0]
y0, y1 = ys.min(), ys.max()
w, h = x1 - x0 + 1, y1 - y0 + 1
if abs(w * 3 - h * 4) > 8:
    sys.exit("the canvas shows %d x %d, not the whole 800 x 600 picture" % (w, h))
inside = after[y0:y1 + 1, x0:x1 + 1]
white = (inside > 235).all(axis=2)
wy, wx = np.nonzero(white)
if len(wx) == 0:
    sys.exit("no white block on the canvas")
bx0, bx1, by0, by1 = wx.min(), wx.max(), wy.min(), wy.max()
print("canvas %d,%d %dx%d; white block %d,%d - %d,%d on it"
      % (x0, y0, w, h, bx0, by0, bx1, by1))
zoom = w / 800.0
want = (80 * zoom, 60 * zoom, 720 * zoom - 1, 540 * zoom - 1)
got = (bx0, by0, bx1, by1)
if max(abs(g - e) for g, e in zip(got, want)) > 2:
    sys.exit("the white block lies at %s on the canvas, not at %s"
             % (got, tuple("%.0f" % e for e in want)))
# The picture around the block, on each side.
ib = blue(inside)
mx, my = (bx0 + bx1) // 2, (by0 + by1) // 2
for name, px in (("left", ib[my, :bx0]), ("right", ib[my, bx1 + 1:]),
                 ("top", ib[:by0, mx]), ("bottom", ib[by1 + 1:, mx])):
    if px.size == 0 or px.mean() < 0.9:
        sys.exit("the picture does not show %s of the block" % name)
PY
}

screen_shot fit-before
add_3d
screen_shot fit-after
check_block fit-before fit-after || fail "the 3D layer at the opening zoom"

# The layer taken back, View > Zoom Out (the second entry of the View menu), and again.
window_keys ctrl+z
window_keys alt+v Down Return
screen_shot out-before
add_3d
screen_shot out-after
check_block out-before out-after || fail "the 3D layer zoomed out"
echo "snap_add_3d_test: passed"
