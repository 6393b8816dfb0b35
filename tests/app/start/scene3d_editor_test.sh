#!/usr/bin/env bash
# The 3D editor as a user drives it, on a display of its own (Xvfb): the program opens
# a package whose top layer is a 3D layer the engine made; a double click on that
# layer's row opens "Edit 3D Perspective"; Add Box, the camera mode, a drag that turns
# the camera and two wheel notches that bring it nearer, then Ok; File > Save As writes
# a package. The saved layer must be the engine's picture of the saved scene, the
# editor's view on the screen must be the view model's picture of that scene, and one
# undo (saved again) must give back the scene as it was opened.
#   scene3d_editor_test.sh --program P --probe SCENE3D_PROBE --labels DIR [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

probe='' labels=''
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --probe) probe=$2; shift 2 ;;
    --labels) labels=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
keep_files='*.png *.qvp *.txt *.log'
document_session scene3d_editor_test "" "${args[@]}"
[ -x "$probe" ] || fail "--probe is needed"
[ -d "$labels" ] || fail "--labels is needed"

"$probe" make "$scratch/opened.qvp" || fail "the probe made no package"
"$probe" check "$scratch/opened.qvp" >"$scratch/opened.txt" || fail "the made package does not read back"

start -geometry 1270x790+0+0 "$scratch/opened.qvp"

shot() {
  sleep 0.4
  "$import" -window root "$scratch/$1.png"
}

# The layer list's current row (the 3D layer, on top): the box of its highlight colour
# right of the canvas window. Prints its centre.
current_row() {
  "$python" - "$1" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int16)
W = s.shape[1]
row = (s == (157, 209, 248)).all(axis=2)
row[:, :W * 3 // 4] = False
ys, xs = np.nonzero(row)
if len(ys) < 100:
    sys.exit(1)
print((xs.min() + xs.max()) // 2, (ys.min() + ys.max()) // 2)
PY
}

shot opened
read -r rx ry < <(current_row "$scratch/opened.png") || fail "no current row in the layer list"
xdotool mousemove "$rx" "$ry"
sleep 0.2
xdotool click --repeat 2 --delay 80 1
editor=$(timeout 10 xdotool search --sync --onlyvisible --name '^Edit 3D Perspective$' | head -n 1) || true
[ -n "$editor" ] || fail "a double click on the 3D layer's row opened no \"Edit 3D Perspective\""
eval "$(xdotool getwindowgeometry --shell "$editor")"
ex=$X ey=$Y ew=$WIDTH eh=$HEIGHT
shot editor

# A tool-bar icon on the screen (its opaque pixels), left of column $3.
icon() {
  locate_picture "$scratch/$1.png" "$labels/$2.png" "$3"
}
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.5
}

read -r bx by < <(icon editor 3d_add_box 1280) || fail "no Add Box button"
click_at $((bx + 10)) $((by + 10))
# The camera mode sits on the dialog's own tool bar, at its left edge.
read -r cx cy < <(icon editor 3d_add_camera $((ex + 60))) || fail "no camera-mode button"
click_at $((cx + 10)) $((cy + 10))
# A drag across the lower part of the view turns the camera; two notches bring it nearer.
vx=$((ex + 120)) vy=$((ey + eh - 80))
xdotool mousemove "$vx" "$vy"
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((vx + step * 12)) $((vy - step * 2))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.3
xdotool mousemove $((ex + ew / 3)) $((ey + eh / 2))
xdotool click 5
sleep 0.2
xdotool click 5
sleep 0.3
# The pointer rests on the help line, off the view and the list.
xdotool mousemove $((ex + 150)) $((ey + eh - 6))
shot edited

# The view's picture: the frame drawn at half black round the scene. Its rows and
# columns are the ones that hold most of that grey in the editor (lines of the scene
# that cross the frame leave gaps in it).
"$python" - "$scratch/edited.png" "$ex" "$ey" "$ew" "$eh" >"$scratch/frame.txt" <<'PY' || fail "no framed picture in the editor's view"
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int16)
ex, ey, ew, eh = map(int, sys.argv[2:6])
grey = (np.abs(s[ey:ey + eh, ex:ex + ew] - 127) <= 1).all(axis=2)
rows, cols = grey.sum(axis=1), grey.sum(axis=0)
ys = np.nonzero(rows > 0.8 * rows.max())[0]
xs = np.nonzero(cols > 0.8 * cols.max())[0]
if len(ys) < 2 or len(xs) < 2 or rows.max() < 100 or cols.max() < 100:
    sys.exit(1)
print(ex + xs.min(), ey + ys.min(), xs.max() - xs.min() + 1, ys.max() - ys.min() + 1)
PY
read -r fx fy fw fh <"$scratch/frame.txt"

# Ok, at the bottom of the object panel, right of the view's frame.
ok_x=$((fx + fw + (ex + ew - fx - fw) / 2)) ok_y=$((ey + eh - 12))
click_at "$ok_x" "$ok_y"
for _ in $(seq 30); do
  xdotool search --onlyvisible --name '^Edit 3D Perspective$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Edit 3D Perspective$' >/dev/null 2>&1 && fail "Ok did not close the editor"
shot accepted

save_qvp() {
  rm -f "$1"
  file_save_as "$window" "$1"
  for _ in $(seq 20); do
    [ -s "$1" ] && break
    sleep 0.5
  done
  [ -s "$1" ] || fail "Save As did not write $1"
  sleep 0.5
}
save_qvp "$scratch/edited.qvp"
"$probe" check "$scratch/edited.qvp" >"$scratch/edited.txt" || fail "the saved 3D layer is not the engine's picture of its scene"
[ "$(grep -c ' 2$' "$scratch/edited.txt")" = 2 ] || fail "the saved scene holds no second box: $(cat "$scratch/edited.txt")"
[ "$(grep -c ' ' "$scratch/edited.txt")" = 4 ] || fail "the saved scene holds other than three objects"
cmp -s <(grep '^camera' "$scratch/opened.txt") <(grep '^camera' "$scratch/edited.txt") &&
  fail "the camera was neither turned nor moved"

# The editor's view was the view model's picture of the saved scene, with one of its
# objects current (a press in camera mode may pick one).
matched=''
mag=$("$probe" mag) || fail "the probe found no display"
for current in 0 1 2; do
  "$probe" view "$scratch/edited.qvp" "$fw" "$fh" "$current" "$labels" "$mag" "$scratch/view-$current.png" >/dev/null ||
    fail "the probe drew no view"
  if "$python" - "$scratch/edited.png" "$scratch/view-$current.png" "$fx" "$fy" <<'PY'; then
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int16)
v = np.asarray(Image.open(sys.argv[2]).convert('RGB')).astype(np.int16)
x, y = int(sys.argv[3]), int(sys.argv[4])
part = s[y:y + v.shape[0], x:x + v.shape[1]]
sys.exit(0 if part.shape == v.shape and (part == v).all() else 1)
PY
    matched=$current
    break
  fi
done
[ -n "$matched" ] || fail "the editor's view is not the view model's picture of the saved scene"

# One undo takes back the whole edit.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+z
sleep 0.5
save_qvp "$scratch/undone.qvp"
"$probe" check "$scratch/undone.qvp" >"$scratch/undone.txt" || fail "the undone 3D layer is not the engine's picture of its scene"
cmp -s "$scratch/opened.txt" "$scratch/undone.txt" || fail "one undo did not give back the scene as opened"
echo "scene3d_editor_test: passed"
