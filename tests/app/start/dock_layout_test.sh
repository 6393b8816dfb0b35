#!/usr/bin/env bash
# The dock layout across a restart, on a display of its own (Xvfb): the colour dock is
# floated by a double click on its title bar and moved, the palette dock (which then
# heads the left dock area) is closed with its title bar's close button, and the program
# is asked to close as a window manager does. Started again on the same settings, the
# floating dock is back where it was left, the palette stays closed and Config.ini
# stores palette/visible=false.
#   dock_layout_test.sh --program P --wm-delete W [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

session_args dock_layout_test "$@"
python=/usr/bin/python3
convert=/usr/bin/convert-im6.q16
compare=/usr/bin/compare-im6.q16
import=/usr/bin/import-im6.q16
need_tools dock_layout_test "$python" "$convert" "$compare" "$import" /usr/bin/xdotool /usr/bin/Xvfb
need_python_imaging dock_layout_test

scratch=$(mktemp -d)
pid='' server=''
cleanup() {
  if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$scratch"/*.png "$scratch"/*.log "$keep/" 2>/dev/null || true
    cp "$config" "$keep/" 2>/dev/null || true
  fi
  stop "$pid"
  stop "$server"
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "dock_layout_test: FAILED: $*" >&2
  [ -n "${DISPLAY:-}" ] && "$import" -window root "$scratch/failed.png" 2>/dev/null
  [ -f "$scratch/program.log" ] && tail -n 40 "$scratch/program.log" >&2
  exit 1
}

start_display "$scratch"
use_home "$scratch"
data=$XDG_DATA_HOME/MistHeron/MistHeron
config=$data/Config.ini

shot() {
  xdotool mousemove 1275 795
  sleep 0.4
  "$import" -window root "$scratch/$1.png"
}


# The rightmost dark pixel of row $2 left of column $3: the close button's cross at the
# end of a dock's title bar.
close_button() {
  "$python" - "$1" "$2" "$3" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
y, limit = int(sys.argv[2]), int(sys.argv[3])
dark = np.nonzero(s[y, :limit].max(axis=1) < 110)[0]
if len(dark) == 0:
    sys.exit(1)
print(int(dark[-1]))
PY
}

floating() { xdotool search --onlyvisible --name '^Color$' 2>/dev/null | head -n 1; }

start
shot first
square=$(colour_square "$scratch/first.png") || fail "no colour picker on the first start's screen"
read -r sx sy <<<"$square"
# The title bar: a few rows above the dock's contents (the picker square's top), left of
# its buttons.
title_y=$((sy - 10))
xdotool mousemove 120 "$title_y"
sleep 0.2
xdotool click --repeat 2 --delay 80 1
sleep 1
dock=''
for _ in $(seq 30); do
  dock=$(floating) && [ -n "$dock" ] && break
  sleep 0.1
done
[ -n "$dock" ] || fail "a double click on the colour dock's title bar did not float it"
xdotool windowmove --sync "$dock" 700 300 || fail "the floating dock could not be moved"
sleep 0.5
left=$(geometry "$dock")
echo "dock_layout_test: the floating colour dock is at $left"

# The palette dock now heads the left area, its title bar where the colour dock's was.
shot palette-open
# Only the left area counts: the right one's titles may stand on the same row. Its
# close button ends it, a little right of the picker's square.
cross=$(close_button "$scratch/palette-open.png" "$title_y" $((sx + 180))) || fail "no close button on the title row"
xdotool mousemove "$cross" "$title_y"
sleep 0.2
xdotool click 1
sleep 0.8
shot palette-closed
# A patch of the palette's swatch grid, below its title bar: gone once it is closed.
"$convert" "$scratch/palette-open.png" -crop "48x12+46+$((title_y + 14))" +repage "$scratch/swatches.png"
locate_picture "$scratch/palette-open.png" "$scratch/swatches.png" >/dev/null || fail "no patch of the swatch grid to look for"
! locate_picture "$scratch/palette-closed.png" "$scratch/swatches.png" >/dev/null ||
  fail "the palette's swatches are still on the screen after its close button"
close
[ "$(value palette/visible)" = false ] || fail "palette/visible is \"$(value palette/visible)\" after the close"
[ "$(value color/visible)" = true ] || fail "color/visible is \"$(value color/visible)\" after the close"

start
dock=$(floating) || true
[ -n "$dock" ] || fail "the colour dock is not floating after the restart"
again=$(geometry "$dock")
[ "$again" = "$left" ] || fail "the floating dock is at $again after the restart, not $left"
shot restarted
# The restored layout holds every dock; the palette, closed by the user, is closed again.
! locate_picture "$scratch/restarted.png" "$scratch/swatches.png" >/dev/null ||
  fail "the palette dock is open again after the restart"
square=$(colour_square "$scratch/restarted.png") || fail "the floating colour dock shows no picker after the restart"
close
[ "$(value palette/visible)" = false ] || fail "palette/visible is \"$(value palette/visible)\" after the second run"
echo "dock_layout_test: passed"
