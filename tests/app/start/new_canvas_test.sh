#!/usr/bin/env bash
# File > New on a display of its own (Xvfb), as a new user: Ctrl+N opens "Create New
# Image", the keyboard picks A4 and turns the height unit to inch, OK makes the canvas,
# a drag paints on it and File > Save As writes a PNG that ImageMagick reads as
# 2893 x 4092 pixels at 350 dpi with the stroke. Config.ini and NewHistory.ini then
# hold the choices as Python's configparser reads them, and the next start's dialog
# shows the typed texts and the history line.
#   new_canvas_test.sh --program P --wm-delete W [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

session_args new_canvas_test "$@"
python=/usr/bin/python3
identify=/usr/bin/identify-im6.q16
import=/usr/bin/import-im6.q16
need_tools new_canvas_test "$python" "$identify" "$import" /usr/bin/xdotool /usr/bin/Xvfb /usr/bin/xclip

scratch=$(mktemp -d)
pid='' server=''
cleanup() {
  if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$scratch"/*.png "$scratch"/*.log "$keep/" 2>/dev/null || true
    cp "$scratch"/data/*/*/*.ini "$keep/" 2>/dev/null || true
  fi
  stop "$pid"
  stop "$server"
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "new_canvas_test: FAILED: $*" >&2
  [ -n "${DISPLAY:-}" ] && "$import" -window root "$scratch/failed.png" 2>/dev/null
  [ -f "$scratch/program.log" ] && tail -n 40 "$scratch/program.log" >&2
  exit 1
}

start_display "$scratch"
use_home "$scratch"
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP

key() {
  xdotool key --clearmodifiers "$@"
  sleep 0.3
}
shot() {
  xdotool mousemove 1270 790
  sleep 0.3
  "$import" -window root "$scratch/$1.png"
}
# new_dialog: Ctrl+N in the main window; the dialog's window id is left in $dialog.
new_dialog() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  key ctrl+n
  dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Create New Image$' | head -n 1) || true
  [ -n "$dialog" ] || fail "Ctrl+N showed no \"Create New Image\" window"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.5
}
# copy NAME: what the focused control copies with Ctrl+C, left in $copied (read from
# the clipboard by xclip, outside any subshell that would run the clean-up).
copy() {
  key ctrl+c
  xclip -selection clipboard -o >"$scratch/$1.txt" 2>/dev/null || true
  copied=$(cat "$scratch/$1.txt")
}

start
xdotool windowsize "$window" 1200 760 windowmove "$window" 0 0 2>/dev/null || true
sleep 0.5

new_dialog
shot dialog
# The width field has the focus; the rows follow: width unit, height, height unit, the
# swap button, then the paper sizes, whose fourth entry is A4.
key Tab Tab Tab Tab Tab
key Down Down Down
key shift+Tab shift+Tab
key Down
shot dialog-a4-inch
key Return
for _ in $(seq 40); do
  xdotool search --onlyvisible --name '^Create New Image$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Create New Image$' >/dev/null 2>&1 && fail "OK left the dialog open"
sleep 1
shot canvas

# A drag across the middle of the main window, where the fitted page lies.
read -r wx wy ww wh < <(xdotool getwindowgeometry --shell "$window" |
  awk -F= '/^X=/{x=$2}/^Y=/{y=$2}/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2}END{print x, y, w, h}')
cx=$((wx + ww / 2)) cy=$((wy + wh / 2))
xdotool mousemove $((cx - 60)) "$cy"
sleep 0.2
xdotool mousedown 1
for step in $(seq 1 24); do
  xdotool mousemove $((cx - 60 + step * 5)) $((cy + step))
  sleep 0.02
done
xdotool mouseup 1
sleep 0.5
shot stroke

png=$scratch/a4.png
file_save_as "$window" "$png"
accept_options_until "$png"
[ -s "$png" ] || fail "Save As wrote no PNG"
sleep 0.5
size=$("$identify" -units PixelsPerInch -format '%w %h %x' "$png")
read -r pw ph pdpi <<<"$size"
[ "$pw $ph" = "2893 4092" ] || fail "the PNG is $pw x $ph, not 2893 x 4092"
"$python" -c "import sys; sys.exit(0 if abs(float('$pdpi') - 350) < 0.1 else 1)" ||
  fail "the PNG's resolution is $pdpi, not 350 dpi"
"$python" - "$png" <<'PY' || fail "the saved PNG holds no stroke"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGBA')
sys.exit(0 if im.getchannel('A').getbbox() else 1)
PY
echo "new_canvas_test: $pw x $ph at $pdpi dpi with the stroke"
close

config=$(find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -name Config.ini | head -n 1)
history=$(find "$XDG_DATA_HOME" -name NewHistory.ini | head -n 1)
[ -f "$config" ] || fail "no Config.ini was written"
[ -f "$history" ] || fail "no NewHistory.ini was written"
"$python" - "$config" "$history" <<'PY' || fail "the settings do not hold the new canvas"
import configparser, sys
config = configparser.ConfigParser(interpolation=None)
config.read(sys.argv[1], encoding='utf-8')
d = config['newDialog']
want = {'widthStr': '21.0', 'heightStr': '11.69', 'width': '2893', 'height': '4092',
        'widthUnit': '1', 'heightUnit': '2', 'dpi': '350', 'tabIndex': '0', 'bgIndex': '0'}
bad = {k: d.get(k) for k, v in want.items() if d.get(k) != v}
history = configparser.ConfigParser(interpolation=None)
history.read(sys.argv[2], encoding='utf-8')
h = history['0']
entry = (float(h['width']), float(h['height']), h['widthUnit'], h['heightUnit'], int(h['dpi']))
if bad or entry != (21.0, 11.69, 'cm', 'inch', 350) or history.sections() != ['0']:
    print('Config.ini', bad, 'NewHistory.ini', history.sections(), entry, file=sys.stderr)
    sys.exit(1)
PY
echo "new_canvas_test: Config.ini and NewHistory.ini hold the choices"

# The next start shows the typed texts and the history line.
start
new_dialog
shot dialog-again
copy width
[ "$copied" = "21.0" ] || fail "the width field shows '$copied', not 21.0"
# Past the height, the swap button, the paper, resolution, background and first-layer
# boxes to the history list.
key Tab Tab Tab Tab Tab Tab Tab Tab Tab
key Down
copy history
[ "$copied" = "21 cm * 11.69 inch (350 dpi)" ] || fail "the history shows '$copied'"
key Escape
close
echo "new_canvas_test: the next start shows \"$copied\""
echo "new_canvas_test: passed"
