#!/usr/bin/env bash
# Choosing tools as a user does, on a display of its own (Xvfb): the program starts with
# an opaque red 400 x 300 PNG on its command line, tools are chosen by the Tool menu, by
# their keys and by the tool bar, strokes are dragged with the mouse (xdotool) and the
# document is saved through File > Save As; the saved PNG is read back with ImageMagick.
#   menu  The Tool menu's Hand, then a drag: nothing is painted along it; the menu's
#         Brush, then a drag: it paints.
#   a     E (the eraser), then a drag: the pixels along it become transparent. The
#         eraser clears with the eraser brush that the brush list makes current.
#   b     A click on the tool bar's bucket button leaves the same screen as the key G.
#   c     With a Shortcut.ini giving the eraser Shift+E, E changes nothing (the drag
#         paints) and Shift+E erases.
#   d     A tool key pressed in the middle of a drag changes nothing: that stroke and the
#         next one paint.
# Every part starts the program afresh with data folders of its own.
#   tool_keys.sh --program P [--parts menu,a,b,c,d] [--keep DIR]
# --parts: the parts to run, in that order (default all); any other part is reported as
# not run. --keep: the screenshots and saved files are copied there.
set -euo pipefail
source "$(dirname "$0")/session.sh"

program='' keep='' parts='menu,a,b,c,d'
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --parts) parts=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "tool_keys: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$program" ] || { echo "tool_keys: --program is needed" >&2; exit 2; }
convert=/usr/bin/convert-im6.q16
compare=/usr/bin/compare-im6.q16
import=/usr/bin/import-im6.q16
need_tools tool_keys "$convert" "$compare" "$import" /usr/bin/xdotool /usr/bin/Xvfb /usr/bin/python3
/usr/bin/python3 -c 'import numpy, PIL' 2>/dev/null || {
  echo "tool_keys: python3-numpy and python3-pil are not installed" >&2
  exit 2
}
icon=$(cd "$(dirname "$0")/../../.." && pwd)/resources/images/tool_bucket.png
[ -f "$icon" ] || { echo "tool_keys: no $icon" >&2; exit 2; }

scratch=$(mktemp -d)
pid='' server='' part=''
cleanup() {
  if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$scratch"/*.png "$scratch"/*.log "$keep/" 2>/dev/null || true
  fi
  stop "$pid"
  stop "$server"
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "tool_keys: FAILED in part ${part:-setup}: $*" >&2
  [ -n "${DISPLAY:-}" ] && "$import" -window root "$scratch/failed-${part:-setup}.png" 2>/dev/null
  [ -f "$scratch/program-$part.log" ] && tail -n 40 "$scratch/program-$part.log" >&2
  exit 1
}

start_display "$scratch"
# Qt's own file dialog, whatever desktop the machine would otherwise suggest.
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
"$convert" -size 400x300 xc:'#ff0000' -depth 8 "PNG24:$scratch/red.png" || fail "ImageMagick wrote no PNG"

# Starts the program on a copy of the red PNG, with data folders of this part's own and
# $1 (when given) as its Shortcut.ini; leaves the window in $window and the canvas's
# top-left corner on the screen in $ox $oy.
start() {
  local home=$scratch/home-$part
  use_home "$home"
  local data=$XDG_DATA_HOME/MistHeron/MistHeron
  mkdir -p "$data"
  [ -n "${1:-}" ] && printf '%s' "$1" >"$data/Shortcut.ini"
  doc=$scratch/$part.png
  cp "$scratch/red.png" "$doc"
  # The size on the command line, so that the picture opens into the final view.
  "$program" -geometry 1200x760+0+0 "$doc" >"$scratch/program-$part.log" 2>&1 &
  pid=$!
  window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
  [ -n "$window" ] || fail "no visible main window within 15 s"
  xdotool windowsize "$window" 1200 760 windowmove "$window" 0 0 2>/dev/null || true
  find_canvas
  # No window manager runs here: the program has the keyboard only where it is given.
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.3
  # The docks hidden, so that the hand's drags keep the whole picture in view.
  key Tab
  find_canvas
}

# The untouched red picture's top-left corner on the screen into $ox $oy.
find_canvas() {
  local origin
  origin=$(wait_for_picture "$scratch/canvas-$part.png" "$scratch/red.png") ||
    fail "the red picture is not shown at zoom 1 anywhere on the screen"
  read -r ox oy <<<"$origin"
}

finish() {
  stop "$pid"
  pid=''
}

# The pointer off the window, so that no button shows hovered.
away() { xdotool mousemove 1270 790; }

key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}

# The Tool menu opens on its first entry, Brush; its last is Hand.
menu_brush() {
  key alt+t
  key Return
}
menu_hand() {
  key alt+t
  key Up
  key Return
}

# A left-to-right drag along canvas row $1 from x 40 to x 360; with $2, that key is
# pressed half-way, the button still down.
drag() {
  local y=$1 press=${2:-}
  xdotool mousemove $((ox + 40)) $((oy + y))
  sleep 0.2
  xdotool mousedown 1
  for step in $(seq 1 32); do
    xdotool mousemove $((ox + 40 + step * 10)) $((oy + y))
    sleep 0.02
    if [ -n "$press" ] && [ "$step" = 16 ]; then
      # Not --clearmodifiers: it would lift the held button as well.
      xdotool key "$press"
      sleep 0.3
    fi
  done
  xdotool mouseup 1
  sleep 0.5
}

# Alpha and red of the saved picture at canvas (x, y), 0 to 255.
alpha_at() { "$convert" "$1" -format "%[fx:int(255*p{$2,$3}.a+0.5)]" info:; }
red_at() { "$convert" "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)]" info:; }

# Along row $2 of the saved $1 the brush painted nothing: each sample is still red or
# has been cleared; far from it (row 40) the red stays opaque.
expect_not_painted() {
  local x a r
  for x in 80 140 200 260 320; do
    a=$(alpha_at "$1" "$x" "$2")
    r=$(red_at "$1" "$x" "$2")
    [ "$a" -lt 64 ] || [ "$r" = 255 ] ||
      fail "the pixel at $x,$2 has alpha $a and red $r: the drag painted it with the brush"
  done
  expect_red "$1" 200 40
}
# Along row $2 every sample is transparent (alpha below 64). The eraser clears with the
# eraser brush that the brush list makes current when it turns to its erasers.
expect_erased() {
  expect_not_painted "$@"
  local x a
  for x in 80 140 200 260 320; do
    a=$(alpha_at "$1" "$x" "$2")
    [ "$a" -lt 64 ] ||
      fail "the pixel at $x,$2 has alpha $a: the drag cleared nothing (is an eraser brush current?)"
  done
}
# Along row $2 every sample is opaque and no longer red: the brush painted it.
expect_painted() {
  local x a r
  for x in 80 140 200 260 320; do
    a=$(alpha_at "$1" "$x" "$2")
    r=$(red_at "$1" "$x" "$2")
    [ "$a" = 255 ] && [ "$r" -lt 128 ] ||
      fail "the pixel at $x,$2 has alpha $a and red $r after the drag; the brush should have painted it"
  done
  expect_red "$1" 200 40
}
expect_red() {
  local a r
  a=$(alpha_at "$1" "$2" "$3")
  r=$(red_at "$1" "$2" "$3")
  [ "$a" = 255 ] && [ "$r" = 255 ] || fail "the untouched pixel at $2,$3 has alpha $a and red $r"
}

shot() {
  away
  sleep 0.6
  "$import" -window root "$scratch/$1.png"
}
differing() { "$compare" -metric AE "$scratch/$1.png" "$scratch/$2.png" null: 2>&1 || true; }
# The same for the window above its status line, which holds the pointer's position and
# the tip of the last control hovered: the two roads move the pointer differently.
differing_above_status() {
  local f
  for f in "$1" "$2"; do "$convert" "$scratch/$f.png" -crop 1200x725+0+0 +repage "$scratch/$f-top.png"; done
  differing "$1-top" "$2-top"
}

part_menu() {
  start
  menu_hand
  # The hand moves the view, not the picture.
  drag 100
  find_canvas
  menu_brush
  drag 200
  save_png "$scratch/saved-menu.png"
  expect_not_painted "$scratch/saved-menu.png" 100
  expect_painted "$scratch/saved-menu.png" 200
  finish
}

part_a() {
  start
  key e
  drag 150
  save_png "$scratch/saved-a.png"
  expect_erased "$scratch/saved-a.png" 150
  finish
}

part_b() {
  start
  shot brush
  local at
  at=$(locate_picture "$scratch/brush.png" "$icon" 120) || fail "no bucket button on the tool bar at the left"
  read -r bx by <<<"$at"
  xdotool mousemove $((bx + 12)) $((by + 12)) click 1
  shot by-button
  [ "$(differing brush by-button)" != 0 ] || fail "clicking the bucket button changed nothing on the screen"
  # Back to the brush, then the key.
  menu_brush
  key g
  shot by-key
  local ae
  ae=$(differing_above_status by-button by-key)
  [ "$ae" = 0 ] || fail "the screen after G differs from the one after the bucket button in $ae pixels"
  finish
}

part_c() {
  start $'[0]\nid=ToolEraser\nkey=E\nctrl=false\nshift=true\nalt=false\n'
  key e
  drag 100
  key shift+e
  drag 200
  save_png "$scratch/saved-c.png"
  expect_painted "$scratch/saved-c.png" 100
  expect_erased "$scratch/saved-c.png" 200
  finish
}

part_d() {
  start
  drag 100 e
  drag 200
  save_png "$scratch/saved-d.png"
  expect_painted "$scratch/saved-d.png" 100
  expect_painted "$scratch/saved-d.png" 200
  finish
}

ran=''
IFS=',' read -r -a wanted <<<"$parts"
for part in "${wanted[@]}"; do
  case $part in
    menu | a | b | c | d) "part_$part"; ran="$ran $part"; echo "tool_keys: part $part passed" ;;
    *) fail "no part named $part" ;;
  esac
done
for p in menu a b c d; do
  [[ " $ran " == *" $p "* ]] || echo "tool_keys: part $p NOT RUN (not asked for with --parts)"
done
part=''
echo "tool_keys: passed:$ran"
