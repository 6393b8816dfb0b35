#!/usr/bin/env bash
# The gradient editor on a display of its own (Xvfb): with a red 400 x 100 document open,
# Color > Edit Gradients (by the menu's keys) opens the editor with the gradient tool in
# its Custom mode; a click on "Add a Gradient" puts a black-to-white gradient first and
# "Add Anchor (Right)" gives it a grey middle stop. A drag across the canvas fills it, and
# the PNG saved through File > Save As is black, grey and white at 0, 1/2 and 1 of the
# drag and linear between. The list file is written a few seconds after the edit, before
# any close; started again, the program lists the new gradient first.
#   gradient_editor_test.sh --program P --wm-delete W [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

args=()
while [ $# -gt 0 ]; do
  case $1 in
    --wm-delete) wm_delete=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
document_session gradient_editor_test "" "${args[@]}"
[ -x "${wm_delete:-}" ] || fail "--wm-delete is needed"

"$convert" -size 400x100 xc:'#ff0000' -depth 8 "PNG24:$scratch/red.png" || fail "ImageMagick wrote no PNG"
open_document "$scratch/red.png" 1200 760

away() { xdotool mousemove 1270 790; }
shot() {
  away
  sleep 0.4
  "$import" -window root "$scratch/$1.png"
}
key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
  sleep 0.5
}
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.6
}

origin=''
for _ in $(seq 40); do
  sleep 0.25
  shot opened
  origin=$(locate_picture "$scratch/opened.png" "$scratch/red.png") && break
done
[ -n "$origin" ] || fail "the red document is not shown at zoom 1 anywhere on the screen"
read -r ox oy <<<"$origin"
echo "gradient_editor_test: canvas at $ox,$oy"

# Color > Edit Gradients: the menu's last entry, one step up from its top.
open_editor() {
  key alt+c
  key Up
  key Return
  editor=''
  for _ in $(seq 40); do
    editor=$(xdotool search --onlyvisible --name '^Gradient Edit$' 2>/dev/null | head -n 1) || true
    [ -n "$editor" ] && break
    sleep 0.1
  done
  [ -n "$editor" ] || fail "Color > Edit Gradients showed no editor"
  # A known size and place, so its controls lie where this script clicks.
  xdotool windowsize "$editor" 522 569 windowmove "$editor" 339 95 2>/dev/null || true
  sleep 0.8
  eval "$(xdotool getwindowgeometry --shell "$editor")"
  ex=$X ey=$Y ew=$WIDTH eh=$HEIGHT
}
open_editor
shot editor-opened

# The list's tool bar sits under the list, "Add a Gradient" first; "Add Anchor (Right)"
# is the first button under the stop bar, in the right-hand three fifths.
click $((ex + 18)) $((ey + eh - 23))
shot gradient-added
click $((ex + ew * 2 / 5 + 83)) $((ey + 237))
shot anchor-added

# The list file is written a few seconds after the edit, while the program runs on.
first_gradient() {
  "$python" - "$1" <<'PY' 2>/dev/null || true
import sys, xml.etree.ElementTree as E
g = E.parse(sys.argv[1]).getroot().find('Gradients').find('Gradient')
stops = [(c.get('pos'), c.get('colorR'), c.get('colorG'), c.get('colorB'))
         for c in g.find('Controls').findall('Control')]
print(g.find('Prop').get('name'), ' '.join(','.join(s) for s in stops))
PY
}
want_first="Gradient 0,0,0,0 0.5,127,127,127 1,255,255,255"
grads='' listed=''
for _ in $(seq 60); do
  grads=$(find "$scratch" -name grad.xml 2>/dev/null | head -n 1)
  [ -n "$grads" ] && listed=$(first_gradient "$grads")
  [ "$listed" = "$want_first" ] && break
  sleep 0.25
done
[ "$listed" = "$want_first" ] || fail "grad.xml begins with '$listed', not '$want_first', 15 s after the edit"
echo "gradient_editor_test: $grads written while the program runs"

# The editor hidden (Escape), the drag fills with the new gradient.
xdotool windowfocus --sync "$editor" 2>/dev/null || true
xdotool key Escape
sleep 0.6
x0=$((ox + 50)) x1=$((ox + 350)) y=$((oy + 50))
xdotool mousemove "$x0" "$y"
sleep 0.2
xdotool mousedown 1
for step in $(seq 1 30); do
  xdotool mousemove $((x0 + step * 10)) "$y"
  sleep 0.02
done
sleep 0.3
xdotool mouseup 1
sleep 1
shot filled
save_png "$scratch/filled-doc.png"

# Black before the start, white after the end, grey in the middle, a straight ramp between.
"$python" - "$scratch/filled-doc.png" <<'PY' || fail "the saved PNG is not the drawn gradient"
import sys
import numpy as np
from PIL import Image
p = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
bad = []
for y in (10, 50, 90):
    row = p[y]
    for x in range(400):
        want = 0 if x <= 50 else 255 if x >= 350 else 255 * (x - 50) / 300
        if any(abs(c - want) > 2 for c in row[x]):
            bad.append((x, y, tuple(row[x]), round(want, 1)))
for x, want in ((50, 0), (200, 127), (350, 255)):
    print('x %d: %s (want %d)' % (x, tuple(p[50, x]), want))
if bad:
    print('%d pixels off, first %s' % (len(bad), bad[:5]))
    sys.exit(1)
PY

# Started again: the new gradient leads the list file and the editor's list.
close
# The built-in gradients were read through a folder of their own, gone with it.
left=$(find "$TMPDIR" -name '*.qvg' 2>/dev/null | head -n 3)
[ -z "$left" ] || fail "gradient files left in the temporary folder: $left"
start
open_editor
shot restarted
listed=$(first_gradient "$grads")
[ "$listed" = "$want_first" ] || fail "after the restart grad.xml begins with '$listed'"
"$python" - "$scratch/restarted.png" "$ex" "$ey" <<'PY' || fail "the editor's first row is not the new gradient"
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
ex, ey = int(sys.argv[2]), int(sys.argv[3])
# The first row's middle line, inside its frame: from black through grey to white.
y = ey + 15
row = [s[y, x][0] for x in range(ex + 10, ex + 170)]
left, middle, right = row[0], row[len(row) // 2], row[-1]
print('first row: %d %d %d' % (left, middle, right))
if not (left < 40 and 90 < middle < 170 and right > 200):
    sys.exit(1)
if any(b < a - 2 for a, b in zip(row, row[1:])):
    sys.exit(1)
# And it is the current gradient: its stop bar has a marker in the middle (white inside
# black), which the black-to-white built-in gradients below it have not.
cx, cy = ex + 367, ey + 187
box = s[cy - 8:cy + 9, cx - 8:cx + 9]
black, white = int((box == 0).all(axis=2).sum()), int((box == 255).all(axis=2).sum())
print('middle marker: %d black and %d white pixels' % (black, white))
if black < 30 or white < 16:
    sys.exit(1)
PY
close
echo "gradient_editor_test: passed"
