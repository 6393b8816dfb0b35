#!/usr/bin/env bash
# Dialogs opened again where they were left, on a display of its own (Xvfb) under a
# window manager that frames them: File > New, Edit > Image Size, Edit Text and the
# brush size editor, each opened four
# times and closed with Escape, must show their contents at the same place every time
# (a dialog put back by its frame's position crept up by its title bar at each showing).
#   dialog_place_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session dialog_place_test /usr/bin/xwininfo --wm "$@"

"$convert" -size 400x300 xc:white -depth 8 "PNG24:$scratch/picture.png" || fail "ImageMagick wrote no PNG"
open_document "$scratch/picture.png" 1200 780
sleep 2

# places NAME TITLE OPENER...: the dialog opened by the command OPENER... four times,
# closed with Escape; prints the place of its contents each time.
places() {
  local name=$1 title=$2 k dialog at
  shift 2
  for round in 1 2 3 4; do
    "$@"
    dialog=$(other_window "$title")
    [ -n "$dialog" ] || fail "$name: $* showed no dialog ($round)"
    sleep 0.5
    at=$(client_geometry "$dialog")
    echo "${at% * *}"
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool key Escape
    for _ in $(seq 50); do
      xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -qv "^$window\$" || break
      sleep 0.1
    done
  done
}

check() {
  local name=$1 first
  shift
  first=$1
  for at in "$@"; do
    [ "$at" = "$first" ] || fail "$name: its contents showed at $* in turn"
  done
  echo "dialog_place_test: $name at $first each time"
}

# shellcheck disable=SC2046 # four places, one a line
check "File > New" $(places "File > New" '^Create New Image$' window_keys ctrl+n | tr ' ' ,)
# Alt+E is the eraser's key on the canvas: the Edit menu is reached from the File menu.
check "Edit > Image Size" $(places "Edit > Image Size" '^Image Size$' window_keys alt+f Right i | tr ' ' ,)

# The text tool's dialog comes from a click on the picture; Escape takes back the layer
# that the click added.
origin=$(wait_for_picture "$scratch/shown.png" "$scratch/picture.png") || fail "the picture is not shown at zoom 1"
read -r px py <<<"$origin"
text_click() {
  window_keys t
  xdotool mousemove $((px + 40)) $((py + 30))
  sleep 0.2
  xdotool click 1
}
# shellcheck disable=SC2046
check "Edit Text" $(places "Edit Text" '^Edit Text$' text_click | tr ' ' ,)

# The Brush Size dock's menu (a right click on its sizes, at the window's lower right
# in the first layout) opens the brush size editor.
read -r wx wy ww wh <<<"$(client_geometry "$window")"
size_menu() {
  xdotool mousemove $((wx + ww - 180)) $((wy + wh - 150))
  sleep 0.2
  xdotool click 3
  sleep 0.5
  xdotool key Down Return
}
# shellcheck disable=SC2046
check "Edit Brush Size" $(places "Edit Brush Size" '^Edit Brush Size$' size_menu | tr ' ' ,)
echo "dialog_place_test: passed"
