#!/usr/bin/env bash
# The reference dock on a display of its own (Xvfb), as a user meets it: the dock shown
# from the start, its add button and "Import from File..." bring a picture in through
# the file dialog, and after the program closed the next start shows that picture again,
# fitted into the view. Starts killed with SIGKILL while they come up keep Reference.ini
# as it was, and the start after them still shows the picture. Screenshots stay in --keep.
#   reference_dock_test.sh --program P --wm-delete W [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"
# A screen tall enough for the right column's four docks at their preferred sizes.
screen=1280x1024

wm_delete=''
keep_files='*.png *.log Reference.ini'
document_session reference_dock_test "" "$@"
[ -x "$wm_delete" ] || { echo "reference_dock_test: --wm-delete is needed" >&2; exit 2; }
data=$XDG_DATA_HOME/MistHeron/MistHeron
config=$data/Config.ini
list=$data/Reference.ini
# The dock is hidden at the very first start; this user has it shown.
mkdir -p "$data"
# Kept with the screenshots.
trap 'cp "$list" "$scratch/" 2>/dev/null || true; document_cleanup' EXIT
printf '[reference]\nvisible=true\n' >"$config"

# The picture: red left of blue, 6000 x 4000 (large enough that loading it again takes
# a while, so that the killed starts below fall into it), in a folder of its own.
mkdir -p "$scratch/pictures"
picture=$scratch/pictures/reference.png
"$convert" -size 3000x4000 xc:'#ff0000' -size 3000x4000 xc:'#0000ff' +append -depth 8 "PNG24:$picture" ||
  fail "ImageMagick wrote no PNG"

shot() {
  xdotool mousemove 640 790
  sleep 0.4
  "$import" -window root "$scratch/$1.png"
}
sized() {
  xdotool windowsize "$window" 1200 1000 windowmove "$window" 0 0 2>/dev/null || true
}

# The reference view: the one region right of the screen's middle that holds the
# view's grey (the desk colour, 112) in a block of at least 100 x 60, or, with a
# picture, the red and blue it shows. Prints left top right bottom of the view (the
# grey or picture area) and, with a picture, of the picture inside it.
view_box() {
  "$python" - "$1" "$2" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
mode = sys.argv[2]
H, W = s.shape[:2]
grey = (s == 112).all(axis=2)
red = (s[:, :, 0] > 200) & (s[:, :, 1] < 40) & (s[:, :, 2] < 40)
blue = (s[:, :, 2] > 200) & (s[:, :, 0] < 40) & (s[:, :, 1] < 40)
area = grey | red | blue
area[:, : W // 2] = False
ys, xs = np.nonzero(area)
if len(ys) == 0:
    sys.exit(1)
# The largest run of such rows is the view.
rows = np.unique(ys)
best, run = [], [rows[0]]
for r in rows[1:]:
    if r == run[-1] + 1:
        run.append(r)
    else:
        best = max(best, run, key=len)
        run = [r]
best = max(best, run, key=len)
top, bottom = best[0], best[-1]
cols = np.nonzero(area[top:bottom + 1].any(axis=0))[0]
left, right = cols[0], cols[-1]
if right - left < 100 or bottom - top < 60:
    sys.exit(1)
out = [left, top, right, bottom]
if mode == 'picture':
    pic = (red | blue)[top:bottom + 1, left:right + 1]
    py, px = np.nonzero(pic)
    if len(py) == 0:
        sys.exit(1)
    out += [left + px.min(), top + py.min(), left + px.max(), top + py.max()]
print(*out)
PY
}

# The picture fitted: its long side fills the view but for a few pixels, it is centred,
# red on its left and blue on its right, in the picture's proportions.
expect_fitted() {
  local box
  box=$(view_box "$scratch/$1.png" picture) || fail "$1: no picture in the reference view"
  read -r vl vt vr vb pl pt pr pb <<<"$box"
  echo "reference_dock_test: $1: view $vl,$vt-$vr,$vb, picture $pl,$pt-$pr,$pb"
  "$python" - "$scratch/$1.png" $box <<'PY' || fail "$1: the picture is not shown fitted"
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
vl, vt, vr, vb, pl, pt, pr, pb = map(int, sys.argv[2:])
vw, vh, pw, ph = vr - vl + 1, vb - vt + 1, pr - pl + 1, pb - pt + 1
scale = min(vw / 6000.0, vh / 4000.0)
assert abs(pw - 6000 * scale) <= 0.04 * 6000 * scale + 2, (pw, scale)
assert abs(ph - 4000 * scale) <= 0.04 * 4000 * scale + 2, (ph, scale)
assert abs((pl + pr) / 2.0 - (vl + vr) / 2.0) <= 2, 'not centred across'
assert abs((pt + pb) / 2.0 - (vt + vb) / 2.0) <= 2, 'not centred down'
mid = (pt + pb) // 2
assert tuple(s[mid, pl + 2]) == (255, 0, 0), tuple(s[mid, pl + 2])
assert tuple(s[mid, pr - 2]) == (0, 0, 255), tuple(s[mid, pr - 2])
PY
}

# ---- first run: the picture imported through the add button and the file dialog ----
start
sized
sleep 1
shot empty
box=$(view_box "$scratch/empty.png" empty) || fail "no empty reference view on the screen"
read -r vl vt vr vb <<<"$box"
echo "reference_dock_test: empty view at $vl,$vt-$vr,$vb"
[ ! -e "$list" ] || fail "Reference.ini exists before anything was imported"

# The add button is the bar's first, right above the view's left edge.
xdotool mousemove $((vl + 18)) $((vt - 18))
sleep 0.3
xdotool click 1
sleep 0.6
shot add-menu
xdotool key Down Return
dialog=''
for _ in $(seq 40); do
  dialog=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -v "^$window\$" | tail -n 1) || true
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "Import from File... showed no file dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.4
shot file-dialog
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$picture"
xdotool key Return
for _ in $(seq 40); do
  [ -s "$list" ] && break
  sleep 0.25
done
[ -s "$list" ] || fail "the import wrote no Reference.ini"
grep -qx "path=$picture" "$list" || fail "Reference.ini does not name the picture: $(cat "$list")"
sleep 0.5
shot imported
expect_fitted imported
close

# ---- second run: the picture is back, fitted ----
start
sized
sleep 1.5
shot restarted
expect_fitted restarted
close
cp "$list" "$scratch/list.before"

# ---- killed starts: the list survives each ----
for delay in 0 0.3 0.6 0.9 1.2 1.5 1.8 2.1 2.5 3; do
  "$program" >"$scratch/program.log" 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=''
  [ -f "$list" ] || fail "Reference.ini is gone after a start killed after ${delay} s"
  cmp -s "$list" "$scratch/list.before" ||
    fail "Reference.ini changed over a start killed after ${delay} s: $(cat "$list")"
done
echo "reference_dock_test: ten killed starts kept Reference.ini"

start
sized
sleep 1.5
shot after-kills
expect_fitted after-kills
close
echo "reference_dock_test: passed"
