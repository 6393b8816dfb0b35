#!/usr/bin/env bash
# The colour dock on a display of its own (Xvfb): with a grey document open, a click in
# the picker's hue bar and one in its square choose a colour worked out by hand from the
# picker's layout, a drag paints with it, and the document saved as PNG holds that colour
# where the stroke went. The colour history dock, shown through the Window menu's keys,
# then heads with that colour; a second colour is drawn, and a click on the older swatch
# brings the first colour back for a third stroke.
#   colour_dock_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session colour_dock_test "" "$@"

"$convert" -size 400x300 xc:'#808080' -depth 8 "PNG24:$scratch/grey.png" || fail "ImageMagick wrote no PNG"
open_document "$scratch/grey.png" 1200 760

away() { xdotool mousemove 1270 790; }
shot() {
  away
  sleep 0.3
  "$import" -window root "$scratch/$1.png"
}

origin=''
for _ in $(seq 40); do
  sleep 0.25
  shot opened
  origin=$(locate_picture "$scratch/opened.png" "$scratch/grey.png") && break
done
[ -n "$origin" ] || fail "the grey document is not shown at zoom 1 anywhere on the screen"
read -r ox oy <<<"$origin"
echo "colour_dock_test: canvas at $ox,$oy"

# The history dock is shown before the strokes: it takes a colour at each stroke's end
# only while it is shown.
key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}
key alt+w
# New View of Canvas, Color, Color History.
key Down
key Down
key Return
sleep 0.5
shot with-history


# The picker in its bar layout, as a start without settings shows it: the square's top
# row runs from white to the pure hue in its right column, which darkens to black in the
# bottom row; the hue bar is 4 pixels right of the square, its top row red (hue 360,
# which counts as 0). Prints the square's top-right pixel, its height, the bar's left
# column and the square's left column, for the square of hue colour $3 ("r,g,b").
find_picker() {
  "$python" - "$1" "$2" "$3" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
limit = int(sys.argv[2])
hue = np.array([int(v) for v in sys.argv[3].split(',')])
full = hue == 255
H, W = s.shape[:2]
corner = (s == hue).all(axis=2)
for y, x in zip(*np.nonzero(corner[:, :limit])):
    if x < 1 or y + 2 >= H or x + 6 >= W:
        continue
    left, below = s[y, x - 1], s[y + 1, x]
    # The square's corner: a paler hue to its left, the hue or darker below.
    if (left == hue).all() or (left < hue).any() or (left - hue).max() > 40:
        continue
    if (below > hue).any() or (below[~full] != 0).any():
        continue
    h = 1
    while y + h < H and (s[y + h, x][~full] == 0).all() and s[y + h, x].max() > 0:
        h += 1
    if y + h >= H or s[y + h, x].any():
        continue
    h += 1
    # Leftward the row keeps the hue's full channels until the white corner.
    x0 = x
    while x0 > 0 and (s[y, x0 - 1][full] == 255).all() and (s[y, x0 - 1] >= s[y, x0]).all():
        x0 -= 1
    if tuple(s[y, x0]) != (255, 255, 255):
        continue
    print(x, y, h, x + 5, x0)
    sys.exit(0)
sys.exit(1)
PY
}
picker=$(find_picker "$scratch/with-history.png" "$ox" 255,0,0) || fail "no colour picker square left of the canvas"
read -r sx sy sh bx x0 <<<"$picker"
echo "colour_dock_test: picker square's top-right at $sx,$sy, $sh rows, hue bar at $bx"

# The hue bar's row i shows hue 360 - 360 i / h, the pure hue of h degrees has the
# channels of its sixth of the circle, each the fraction x 255 truncated, all in single
# precision; the square's top-right pixel is that pure hue. The middle row is taken.
hue_row=$((sh / 2))
want=$("$python" - "$hue_row" "$sh" <<'PY'
import sys
import math
import numpy as np
f32 = np.float32
i, h = int(sys.argv[1]), int(sys.argv[2])
hue = f32(360) - f32(360) * f32(i) / f32(h)
if hue == f32(360):
    hue = f32(0)
q = f32(hue / f32(60))
s = int(math.floor(q))
f = f32(q - f32(s))
one = f32(1)
r, g, b = [
    (one, f, f32(0)), (one - f, one, f32(0)), (f32(0), one, f),
    (f32(0), one - f, one), (f, f32(0), one), (one, f32(0), one - f),
][s]
print(','.join(str(int(f32(c) * f32(255))) for c in (r, g, b)))
PY
)
echo "colour_dock_test: hue row $hue_row of $sh gives $want"
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.4
}
click "$bx" $((sy + hue_row))
click "$sx" "$sy"
shot before-history

drag() {
  local y=$1
  xdotool mousemove $((ox + 40)) $((oy + y))
  sleep 0.2
  xdotool mousedown 1
  for step in $(seq 1 32); do
    xdotool mousemove $((ox + 40 + step * 10)) $((oy + y))
    sleep 0.02
  done
  xdotool mouseup 1
  sleep 0.5
}

expect_rgb() {
  local got
  got=$(rgb_at "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: the pixel at $2,$3 of $(basename "$1") is $got, not $4"
}

drag 60
save_png "$scratch/first.png"
expect_rgb "$scratch/first.png" 200 60 "$want" "the stroke after the picker's hue bar and square corner"
expect_rgb "$scratch/first.png" 200 200 "128,128,128" "the ground away from the stroke"
echo "colour_dock_test: the first stroke is $want"

# The history's swatches: places of at least 8 x 8 pixels of the colour $1 left of the
# canvas that the screenshot before the history dock was shown did not have (the colour
# chips show the colour too and stay where they were). Prints the centre of the first.
shot history
swatch() {
  "$python" - "$scratch/before-history.png" "$2" "$ox" "$1" <<'PY'
import sys
import numpy as np
from PIL import Image
a = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
b = np.asarray(Image.open(sys.argv[2]).convert('RGB')).astype(np.int32)
limit = int(sys.argv[3])
want = np.array([int(v) for v in sys.argv[4].split(',')])
m = (b == want).all(axis=2) & ~(a == want).all(axis=2)
m[:, limit:] = False
ys, xs = np.nonzero(m)
for y, x in sorted(zip(ys, xs)):
    if y + 8 <= m.shape[0] and x + 8 <= m.shape[1] and m[y:y + 8, x:x + 8].all():
        print(x + 4, y + 4)
        sys.exit(0)
sys.exit(1)
PY
}
first=$(swatch "$want" "$scratch/history.png") || fail "the colour history shows no swatch of $want"
read -r hx hy <<<"$first"
echo "colour_dock_test: the history's first swatch at $hx,$hy"

# The second colour: the square's top-left corner, white (the dock has not moved since).
click "$x0" "$sy"
drag 120
save_png "$scratch/second.png"
expect_rgb "$scratch/second.png" 200 120 "255,255,255" "the stroke after the square's top-left corner"
expect_rgb "$scratch/second.png" 200 60 "$want" "the first stroke"
shot history2
read -r -a first_now <<<"$("$convert" "$scratch/history2.png" -format "%[fx:int(255*p{$hx,$hy}.r+0.5)] %[fx:int(255*p{$hx,$hy}.g+0.5)] %[fx:int(255*p{$hx,$hy}.b+0.5)]" info:)"
[ "${first_now[*]}" = "255 255 255" ] || fail "the history does not head with white after the second stroke: ${first_now[*]}"

# The older swatch brings the first colour back.
older=$(swatch "$want" "$scratch/history2.png") || fail "the first colour left the history"
read -r px py <<<"$older"
[ "$px" -gt "$hx" ] || [ "$py" -gt "$hy" ] || fail "the first colour's swatch did not move behind the new one"
click "$px" "$py"
drag 180
save_png "$scratch/third.png"
expect_rgb "$scratch/third.png" 200 180 "$want" "the stroke after the older history swatch"
expect_rgb "$scratch/third.png" 200 120 "255,255,255" "the second stroke"
expect_rgb "$scratch/third.png" 200 240 "128,128,128" "the ground away from the strokes"
echo "colour_dock_test: the history heads with each new colour and gives an older one back"

stop "$pid"
pid=''
echo "colour_dock_test: passed"
