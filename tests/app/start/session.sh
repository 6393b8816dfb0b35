# What every start-up test script shares, sourced after it has defined fail():
# stopping a child, a display server of its own, and per-user folders of its own.

# Ends the process of that id (when not empty) and waits for it.
stop() {
  if [ -n "$1" ]; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}

# The arguments of a test that drives the program and closes it as a window manager
# does: --program P --wm-delete W [--keep DIR], left in $program, $wm_delete and $keep.
# $1 is the test's name for its messages; a missing or unknown argument ends the test.
session_args() {
  local name=$1
  shift
  program='' wm_delete='' keep=''
  while [ $# -gt 0 ]; do
    case $1 in
      --program) program=$2; shift 2 ;;
      --wm-delete) wm_delete=$2; shift 2 ;;
      --keep) keep=$2; shift 2 ;;
      *) echo "$name: unknown argument $1" >&2; exit 2 ;;
    esac
  done
  [ -x "$program" ] && [ -x "$wm_delete" ] || {
    echo "$name: --program and --wm-delete are needed" >&2
    exit 2
  }
}

# Ends the test (named $1) when one of the programs after it is not installed.
need_tools() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    [ -x "$tool" ] || { echo "$name: $tool is not installed" >&2; exit 2; }
  done
}

# Ends the test (named $1) when $python lacks numpy or PIL.
need_python_imaging() {
  "$python" -c 'import numpy, PIL' 2>/dev/null || {
    echo "$1: python3-numpy and python3-pil are needed" >&2
    exit 2
  }
}

# Starts a display server in scratch ($1) and exports DISPLAY; the server's id is left
# in $server. The screen is 1280 x 800 unless the script set $screen ("WxH"). It
# picks a free display number itself and writes it to us (xvfb-run -a
# guesses one, which tests started side by side can both guess).
start_display() {
  /usr/bin/Xvfb -displayfd 3 -nolisten tcp -screen 0 "${screen:-1280x800}x24" 3>"$1/display" 2>"$1/xvfb.log" &
  server=$!
  for _ in $(seq 100); do
    grep -q '^[0-9]' "$1/display" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  local number
  number=$(head -n 1 "$1/display" 2>/dev/null || true)
  [[ $number =~ ^[0-9]+$ ]] || { cat "$1/xvfb.log" >&2; fail "the display server did not start"; }
  export DISPLAY=:$number
  export QT_QPA_PLATFORM=xcb
}

# The per-user folders and the temporary folder under $1, for this run only.
use_home() {
  export XDG_DATA_HOME=$1/data XDG_CONFIG_HOME=$1/config XDG_CACHE_HOME=$1/cache
  export XDG_RUNTIME_DIR=$1/runtime TMPDIR=$1/tmp
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# Where a picture ($2) lies on a screenshot ($1): "x y" of the one place where all its
# pixels appear; fails when nowhere. With a third argument, only the picture's opaque
# pixels count and only places left of that column are tried (an icon on a button).
locate_picture() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
import numpy as np
from PIL import Image
shot = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int16)
rgba = np.asarray(Image.open(sys.argv[2]).convert('RGBA')).astype(np.int16)
limit = int(sys.argv[3]) if len(sys.argv) > 3 else None
pic = rgba[:, :, :3]
mask = rgba[:, :, 3] == 255 if limit is not None else np.ones(pic.shape[:2], bool)
h, w = pic.shape[:2]
H, W = shot.shape[:2]
fy, fx = [int(v[0]) for v in np.nonzero(mask)]
ys, xs = np.where((shot == pic[fy, fx]).all(axis=2))
for y, x in zip(ys - fy, xs - fx):
    if y < 0 or x < 0 or y + h > H or x + w > W or (limit is not None and x >= limit):
        continue
    # The first row with a counted pixel rules out most places cheaply.
    if not (shot[y + fy, x:x + w][mask[fy]] == pic[fy][mask[fy]]).all():
        continue
    if (shot[y:y + h, x:x + w][mask] == pic[mask]).all():
        print(x, y)
        sys.exit(0)
sys.exit(1)
PY
}

# wait_for_picture SHOT PICTURE: "x y" of PICTURE on the screen as locate_picture finds
# it, the screen taken into SHOT up to 40 times a quarter of a second apart with the
# pointer in the far corner of a 1280 x 800 screen (off every button); fails when the
# picture never shows.
wait_for_picture() {
  local at
  for _ in $(seq 40); do
    sleep 0.25
    xdotool mousemove 1270 790
    /usr/bin/import-im6.q16 -window root "$1"
    at=$(locate_picture "$1" "$2") && { echo "$at"; return 0; }
  done
  return 1
}

# red_box NAME: "left top right bottom" of a red block on the screenshot $scratch/NAME.png:
# the widest run of red pixels in a row and the rows below and above it that repeat
# that run (the navigator's copy and the colour dock's red are smaller); fails when
# there is no red. Needs $python (document_session sets it).
red_box() {
  "$python" - "$scratch/$1.png" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
red = (s[:, :, 0] > 190) & (s[:, :, 1] < 70) & (s[:, :, 2] < 70)
best = (0, 0, 0, 0)  # length, row, start, end
for y in range(red.shape[0]):
    row = np.concatenate(([0], red[y].astype(np.int8), [0]))
    edges = np.flatnonzero(np.diff(row))
    for x0, x1 in zip(edges[::2], edges[1::2]):
        if x1 - x0 > best[0]:
            best = (x1 - x0, y, x0, x1)
length, y, x0, x1 = best
if length == 0:
    sys.exit(1)
def same(r):
    return red[r, x0:x1].sum() >= length - 2
top = y
while top > 0 and same(top - 1):
    top -= 1
bottom = y
while bottom + 1 < red.shape[0] and same(bottom + 1):
    bottom += 1
print(x0, top, x1 - 1, bottom)
PY
}
# find_white_document SHOT: "x y" of the top-left corner of a white 500 x 400 document
# shown at zoom 1. A white picture matches everywhere white, so its frame is found
# instead: the first white column right of which 500 white pixels run in a row of 400
# white rows, the canvas's outside around it.
find_white_document() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
white = (s == 255).all(axis=2)
H, W = white.shape
for y in range(1, H - 400):
    row = white[y]
    if not row.any():
        continue
    for x in np.nonzero(row & ~white[y - 1])[0]:
        if x + 500 <= W and row[x:x + 500].all() and white[y:y + 400, x].all() and \
                white[y:y + 400, x + 499].all() and not white[y, x - 1] and not white[y, x + 500]:
            print(x, y)
            sys.exit(0)
sys.exit(1)
PY
}

# colour_square SHOT: "x y" of the colour dock's picker square's top-right pixel, pure red
# at the first start (the colour is black, the hue 0); fails when there is none.
colour_square() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
red = (s[:, :, 0] == 255) & (s[:, :, 1] == 0) & (s[:, :, 2] == 0)
for y, x in zip(*np.nonzero(red)):
    left = s[y, x - 1]
    if x > 0 and left[0] == 255 and 0 < left[1] == left[2] <= 40 and s[y - 1, x].min() > 200:
        print(x, y)
        sys.exit(0)
sys.exit(1)
PY
}

# find_list_square SHOT LIMIT R,G,B: "x y" of the middle of the topmost 10 x 10 block of
# that colour left of column LIMIT (a brush list row's type square: 48,48,48 a pen's).
find_list_square() {
  /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
limit = int(sys.argv[2])
want = np.array([int(v) for v in sys.argv[3].split(',')])
m = (s == want).all(axis=2)
m[:, limit:] = False
for y, x in sorted(zip(*np.nonzero(m))):
    if m[y:y + 10, x:x + 10].all():
        print(x + 5, y + 5)
        sys.exit(0)
sys.exit(1)
PY
}

# File > Save As in main window $1 by its menu keys, $2 typed into Qt's file dialog and
# confirmed; what the program asks afterwards is the caller's.
file_save_as() {
  local window=$1 path=$2 dialog=''
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+f
  sleep 0.4
  xdotool key a
  for _ in $(seq 40); do
    dialog=$(xdotool search --onlyvisible --name 'Save' 2>/dev/null | grep -v "^$window\$" | head -n 1) || true
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "File > Save As showed no dialog"
  type_path "$dialog" "$path"
}

# type_path DIALOG PATH: the file dialog's name field replaced by PATH and confirmed.
type_path() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
}

# other_window TITLE: a visible window other than the main one ($window) whose title
# matches TITLE, within 10 s; empty when none came.
other_window() {
  local found=''
  for _ in $(seq 100); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -v "^$window\$" | tail -n 1) || true
    [ -n "$found" ] && break
    sleep 0.1
  done
  printf '%s' "$found"
}

# recovery_question MAIN: the question of a start after an unplanned end, a box of its
# own over main window MAIN, waited for up to 15 s; fails when none came.
recovery_question() {
  local box=''
  for _ in $(seq 150); do
    box=$(other_windows "$1" | head -n 1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] && echo "$box"
}

# drag_stroke X Y: a stroke dragged with the first button from (X, Y) 200 px to the
# right, a little wavy, at about the pace of a hand.
drag_stroke() {
  press_stroke "$1" "$2"
  xdotool mouseup 1
}

# press_stroke X Y: drag_stroke's press and moves, the button left down.
press_stroke() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  local step
  for step in $(seq 1 20); do
    xdotool mousemove $(($1 + step * 10)) $(($2 + (step % 5) * 4))
    sleep 0.03
  done
}

# other_windows MAIN...: the visible windows besides the main windows given and the
# screen-wide one of the server (a question box, a dialog).
other_windows() {
  local w main mine
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    mine=''
    for main in "$@"; do [ "$w" = "$main" ] && mine=1; done
    [ -n "$mine" ] && continue
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 1280x800' && continue
    echo "$w"
  done
}

# File > Save As of main window $window to $1 as a PNG, the options that follow (the
# PNG settings) accepted with Return; fails when no file was written.
save_png() {
  local path=$1
  rm -f "$path"
  file_save_as "$window" "$path"
  accept_options_until "$path"
  [ -s "$path" ] || fail "Save As did not write $path"
  sleep 0.5
}

# accept_options_until PATH: after a Save As was confirmed, every window other than the
# main one ($window) that shows meanwhile (the PNG settings) accepted with Return, until
# PATH is written or 10 s have passed.
accept_options_until() {
  local options
  for _ in $(seq 40); do
    [ -s "$1" ] && break
    sleep 0.25
    options=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -v "^$window\$" | tail -n 1) || true
    if [ -n "$options" ]; then
      xdotool windowfocus --sync "$options" 2>/dev/null || true
      xdotool key Return
    fi
  done
}

# short_drag X Y [SIGN]: the pen dragged from (X, Y) by (-80, -50), or by (80, 50) with
# SIGN -1, at a hand's pace.
short_drag() {
  local sign=${3:-1} step
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  for step in $(seq 1 10); do
    xdotool mousemove $(($1 - sign * step * 8)) $(($2 - sign * step * 5))
    sleep 0.04
  done
  xdotool mouseup 1
}

# rgb_at PICTURE X Y: "r,g,b" of that pixel, read with $convert.
rgb_at() { "$convert" "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:; }

# document_session NAME "TOOL ..." ARGS...: the start of a script that opens one
# document as a new user. Reads --program, --keep, (for close) --wm-delete and --wm (the
# display gets a window manager, $managed is set) from ARGS, checks the program, the
# tools (with xdotool, Xvfb and python3's numpy and PIL) and sets python, convert and
# import; makes $scratch with the cleanup (what $keep_files names goes to --keep) and
# fail handlers, and starts a display with per-user folders of its own. NAME heads
# every message.
document_session() {
  me=$1
  local tools=$2
  shift 2
  program='' keep='' managed=''
  while [ $# -gt 0 ]; do
    case $1 in
      --program) program=$2; shift 2 ;;
      --keep) keep=$2; shift 2 ;;
      --wm-delete) wm_delete=$2; shift 2 ;;
      --wm) managed=1; shift ;;
      *) echo "$me: unknown argument $1" >&2; exit 2 ;;
    esac
  done
  [ -x "$program" ] || { echo "$me: --program is needed" >&2; exit 2; }
  python=/usr/bin/python3
  convert=/usr/bin/convert-im6.q16
  import=/usr/bin/import-im6.q16
  # shellcheck disable=SC2086 # $tools is a list of paths
  need_tools "$me" "$python" "$convert" "$import" $tools /usr/bin/xdotool /usr/bin/Xvfb
  need_python_imaging "$me"
  scratch=$(mktemp -d)
  pid='' server=''
  keep_files=${keep_files:-'*.png *.log'}
  trap document_cleanup EXIT
  # Defined here, not when this file is read: other scripts bring their own.
  fail() {
    echo "$me: FAILED: $*" >&2
    [ -n "${DISPLAY:-}" ] && "$import" -window root "$scratch/failed.png" 2>/dev/null
    [ -f "$scratch/program.log" ] && tail -n 40 "$scratch/program.log" >&2
    exit 1
  }
  start_display "$scratch"
  use_home "$scratch"
  unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
  if [ -n "$managed" ]; then start_window_manager; fi
}

document_cleanup() {
  if [ -n "$keep" ]; then
    mkdir -p "$keep"
    (cd "$scratch" && cp $keep_files "$keep/" 2>/dev/null) || true
  fi
  stop "$pid"
  stop "${manager:-}"
  # A child the test started beside the program, such as a clipboard owner.
  stop "${holder:-}"
  stop "$server"
  rm -rf "$scratch"
}

# open_document PICTURE W H: the program opens a copy of PICTURE as $doc; its main
# window ($window) is sized W x H at the top left. The size is given on the command
# line, so that the document opens into the final view: resized only after it shows, a
# busy machine could open the document fitted to a window not yet at that size.
open_document() {
  doc=$scratch/doc.png
  cp "$1" "$doc"
  "$program" -geometry "${2}x${3}+0+0" "$doc" >"$scratch/program.log" 2>&1 &
  pid=$!
  window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
  [ -n "$window" ] || fail "no visible main window within 15 s"
  xdotool windowsize "$window" "$2" "$3" windowmove "$window" 0 0 2>/dev/null || true
}

# open_block_picture: the program opens a 600 x 400 white picture with a red block
# ($scratch/picture.png) in a 1200 x 800 window; $scratch/patch.png is the block with a
# white margin right of it and below, found whole on the screen only where nothing
# painted it. Its first pixel is the block's, which few places share.
open_block_picture() {
  "$convert" -size 600x400 xc:white -fill '#e01010' -draw 'rectangle 200,150 349,269' -depth 8 \
    "PNG24:$scratch/picture.png" || fail "ImageMagick wrote no PNG"
  "$convert" "$scratch/picture.png" -crop 190x160+200+150 +repage "PNG24:$scratch/patch.png"
  open_document "$scratch/picture.png" 1200 800
  sleep 2
}

# window_keys KEY...: each key typed to the main window ($window), given time to act
# ($key_wait seconds, 0.6 unless the test sets it).
window_keys() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  local k
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep "${key_wait:-0.6}"
  done
}

# screen_shot NAME: the screen into $scratch/NAME.png, the pointer in the far corner of a
# 1280 x 800 screen (off the canvas).
screen_shot() {
  xdotool mousemove 1270 790
  sleep 0.6
  "$import" -window root "$scratch/$1.png"
}

# For scripts that start the program more than once; they set program, wm_delete,
# scratch and config first.

# value KEY: the value of group/key in Config.ini, as the INI text holds it.
value() {
  local group=${1%%/*} key=${1#*/}
  awk -v group="[$group]" -v key="$key" '
    /^\[/ { inside = ($0 == group); next }
    inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$config"
}

# start [ARGS...]: starts the program and sets pid and window.
start() {
  "$program" "$@" >"$scratch/program.log" 2>&1 &
  pid=$!
  window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
  [ -n "$window" ] || fail "no visible main window within 15 s"
  # Past the start-up tick and the restore's second pass.
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "the program ended on its own"
}

# ended_within TENTHS WHAT [COMMAND...]: the program must end within TENTHS tenths of a
# second (COMMAND, if given, run at each tenth meanwhile), with 0; WHAT is the failure
# when it still runs.
ended_within() {
  local tenths=$1 what=$2
  shift 2
  for _ in $(seq "$tenths"); do
    kill -0 "$pid" 2>/dev/null || break
    if [ $# -gt 0 ]; then "$@"; fi
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$what"
  local status=0
  wait "$pid" || status=$?
  pid=''
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status"
}

# close: asks the window to close as a window manager does; the program must end with 0.
close() {
  "$wm_delete" "$window" || fail "the close request could not be sent"
  ended_within 100 "the program still runs 10 s after the close request"
}

# geometry W: "X Y W H" of window W as xdotool reports it.
geometry() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '
    $1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
    END { print x, y, w, h }'
}

# wait_dialog TITLE: the visible window titled exactly TITLE, waited for and focused;
# its id in $dialog.
wait_dialog() {
  dialog=''
  for _ in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "no $1 dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.4
}

# start_window_manager: openbox on the display, its id left in $manager (the caller
# stops it); fails when it does not take the screen within 10 s.
start_window_manager() {
  need_tools "$me" /usr/bin/openbox /usr/bin/wmctrl /usr/bin/xwininfo
  /usr/bin/openbox >"$scratch/openbox.log" 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    /usr/bin/wmctrl -m >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the window manager did not start"
}

# client_geometry W: "X Y W H" of window W's contents on the screen, inside any frame a
# window manager put around it (xdotool counts a frame's offset twice).
client_geometry() {
  /usr/bin/xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}

# visible_windows: the ids of the visible windows, sorted.
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort || true; }

# new_window BEFORE: the newest visible window that is not in BEFORE (a list from
# visible_windows), waited for up to 5 s; empty when none came.
new_window() {
  local opened=''
  for _ in $(seq 50); do
    sleep 0.1
    opened=$(comm -13 <(printf '%s\n' "$1") <(visible_windows) | tail -n 1)
    [ -n "$opened" ] && break
  done
  echo "$opened"
}

# window_gone W: whether window W is no longer visible within 2 s.
window_gone() {
  for _ in $(seq 20); do
    sleep 0.1
    visible_windows | grep -qx "$1" || return 0
  done
  return 1
}
