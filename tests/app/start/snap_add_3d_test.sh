#!/usr/bin/env bash
# Snap > Add 3D Perspective on a display of its own (Xvfb), judged from screenshots. An
# 800 x 600 blue picture is opened; the new layer's scene is a white 640 x 480 block
# around the canvas point under the middle of the canvas window. At the zoom the
# picture opens with (the whole canvas in view, centred in the window) and again after
# View > Zoom Out, the block must be near the middle of the canvas, at four fifths of
# its width and height, with the picture showing on all four sides; and it must show
# where the saved document holds it. The window's middle is taken in whole pixels and
# the canvas is shown at a whole-pixel offset, so the block may sit a picture pixel or
# two off the canvas middle: the saved document, not the canvas middle, says where.
#   snap_add_3d_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

keep_files='*.png *.log *.qvp'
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
# check_block BEFORE AFTER PACKAGE: on AFTER, the white block shows on the canvas that
# BEFORE shows, where the saved PACKAGE holds the 3D object.
check_block() {
  "$python" - "$scratch/$1.png" "$scratch/$2.png" "$scratch/$3" <<'PY'
import re
import sys
import numpy as np
from PIL import Image
before = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
after = np.asarray(Image.open(sys.argv[2]).convert('RGB')).astype(np.int32)
# The 3D object's place on the canvas, as the package's layer description holds it.
package = open(sys.argv[3], 'rb').read()
tag = re.search(rb'<S [^>]*type="3d"[^>]*>', package)
if not tag:
    sys.exit("the saved package holds no 3D object")
def attribute(name):
    m = re.search(rb' ' + name.encode() + rb'="(-?[0-9]+)"', tag.group(0))
    if not m:
        sys.exit("the 3D object in the package has no %s" % name)
    return int(m.group(1))
held = (attribute('x'), attribute('y'), attribute('w'), attribute('h'))
if held[2:] != (640, 480):
    sys.exit("the 3D object is %d x %d in the package, not 640 x 480" % held[2:])
# Near the canvas middle: the whole-pixel window middle and offset, and the whole
# picture pixel the block is placed from, move it by up to two picture pixels at these
# zooms; more than three says it was not placed about the window's middle at all.
if max(abs(held[0] - 80), abs(held[1] - 60)) > 3:
    sys.exit("the package holds the block at %d,%d, not near 80,60" % held[:2])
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
# Edges to a fraction of a screen pixel: across an edge, the pixels between two flat
# colours are blends, and summing how far each has gone from the outer colour to the
# inner one, a few pixels either side of the edge, gives where the edge lies however
# it was resampled. Red tells the grey around the canvas (112), its blue (32) and the
# white block (255) apart. LO and HI are the first and last pixels counted inside, a
# pixel at most from the edge.
def span(line, lo, hi, outer, inner):
    f = np.clip((line[:, 0].astype(float) - outer) / float(inner - outer), 0.0, 1.0)
    return lo + 5 - f[lo - 4:lo + 5].sum(), hi - 4 + f[hi - 4:hi + 5].sum()
def canvas_span(line, lo, hi):
    return span(line, lo, hi, 112, 32)
def block_span(line, lo, hi):
    return span(line, lo, hi, 32, 255)
mid_y, mid_x = (by0 + by1) // 2 + y0, (bx0 + bx1) // 2 + x0
cl, cr = canvas_span(before[mid_y], x0, x1)
ct, cb = canvas_span(before[:, mid_x], y0, y1)
bl, br = block_span(after[mid_y], bx0 + x0, bx1 + x0)
bt, bb = block_span(after[:, mid_x], by0 + y0, by1 + y0)
zx, zy = (cr - cl) / 800.0, (cb - ct) / 600.0
if abs(zx - zy) > 0.002:
    sys.exit("the canvas shows %.2f x %.2f, not in proportion" % (cr - cl, cb - ct))
shown = ((bl - cl) / zx, (bt - ct) / zy, (br - cl) / zx, (bb - ct) / zy)
want = (held[0], held[1], held[0] + held[2], held[1] + held[3])
print("block shown at %.2f,%.2f - %.2f,%.2f in picture pixels; the package has %d,%d - %d,%d"
      % (shown + want))
# Half a picture pixel: the resampling may soften an edge, it must not move it.
if max(abs(g - e) for g, e in zip(shown, want)) > 0.5:
    sys.exit("the white block shows at %s on the canvas, not where the package has it, %s"
             % (tuple("%.2f" % g for g in shown), want))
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
save_png "$scratch/fit.qvp"
check_block fit-before fit-after fit.qvp || fail "the 3D layer at the opening zoom"

# The layer taken back, View > Zoom Out (the second entry of the View menu), and again.
window_keys ctrl+z
window_keys alt+v Down Return
screen_shot out-before
add_3d
screen_shot out-after
save_png "$scratch/out.qvp"
check_block out-before out-after out.qvp || fail "the 3D layer zoomed out"
echo "snap_add_3d_test: passed"
