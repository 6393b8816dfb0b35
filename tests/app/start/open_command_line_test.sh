#!/usr/bin/env bash
# Files given on the command line, on a display of its own (Xvfb). A named pipe named
# x.png must not make the program wait for a writer that never comes: the main window
# maps, one message box says the path is not a file, Return dismisses it, and a close
# request ends the program with code 0 (a frozen window would show no box and ignore the
# close). A picture whose name is not UTF-8 opens as it is, with no message, and shows.
#   open_command_line_test.sh --program P --wm-delete W [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

wm_delete=''
keep_files='*.png *.log'
document_session open_command_line_test "" "$@"
[ -x "$wm_delete" ] || { echo "open_command_line_test: --wm-delete is needed" >&2; exit 2; }

# The first visible window besides the main window and the server's root, waited for
# up to $1 tenths of a second.
other_window() {
  local w
  for _ in $(seq "$1"); do
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
      [ "$w" = "$window" ] && continue
      xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 1280x800' && continue
      echo "$w"
      return 0
    done
    kill -0 "$pid" 2>/dev/null || fail "the program ended on its own"
    sleep 0.1
  done
  return 1
}

# The given files lie in a folder of their own: the copy of the kept files must not
# read the pipe.
mkdir "$scratch/given"
mkfifo "$scratch/given/x.png"
start -geometry 1200x760+0+0 "$scratch/given/x.png"
box=$(other_window 100) || fail "no message box within 10 s of the main window"
"$import" -window root "$scratch/pipe-message.png"
xdotool windowfocus --sync "$box" 2>/dev/null || true
sleep 0.3
xdotool key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$box" || break
  sleep 0.1
done
xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$box" && fail "Return did not close the box"
close

# A pure red picture named with bytes that are not UTF-8 (Latin-1 "é", then 0xFF).
picture=$scratch/given/$'caf\xe9\xff.png'
"$convert" -size 300x200 xc:'#ff0000' -depth 8 "PNG24:$scratch/red.png" || fail "ImageMagick wrote no PNG"
mv "$scratch/red.png" "$picture"
start -geometry 1200x760+0+0 "$picture"
if box=$(other_window 40); then
  "$import" -window root "$scratch/name-message.png"
  fail "a message box came up instead of the picture (name-message.png)"
fi
"$import" -window root "$scratch/name-shown.png"
"$python" - "$scratch/name-shown.png" <<'PY' || fail "the picture is not shown (name-shown.png)"
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
red = (s[:, :, 0] > 240) & (s[:, :, 1] < 16) & (s[:, :, 2] < 16)
sys.exit(0 if red.sum() >= 300 * 200 * 0.9 else 1)
PY
close
echo "open_command_line_test: passed"
