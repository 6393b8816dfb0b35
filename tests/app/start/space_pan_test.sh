#!/usr/bin/env bash
# Space held to pan while a dock's number field has the keyboard focus, on a display of
# its own (Xvfb) under a window manager, judged from screenshots: with a 600 x 400 white
# picture with a red block open, a click puts the caret in the colour dock's R field,
# Space is held and the pen dragged over the canvas. The picture must have moved with
# the drag and stayed unpainted; released, the same drag paints. The same again with
# the colour dock floating as a window of its own, whose click makes it the active
# window until the drag's click on the canvas.
#   space_pan_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session space_pan_test "" --wm "$@"

open_block_picture

shot() {
  xdotool mousemove 1270 790
  sleep 0.5
  "$import" -window root "$scratch/$1.png"
}
find_square() { colour_square "$scratch/$1.png"; }
# The R field: left of the square's left edge, a little below its top.
r_field() {
  local at
  at=$(find_square "$1") || fail "$2: no colour picker on the screen"
  read -r sx sy <<<"$at"
  echo "$((sx - 178)) $((sy + 51))"
}

pan_case() {
  local what=$1 field before after px py fx fy ax ay
  field=$(r_field "$2" "$what")
  read -r fx fy <<<"$field"
  shot "$what-before"
  before=$(locate_picture "$scratch/$what-before.png" "$scratch/patch.png") ||
    fail "$what: the picture is not on the screen as opened"
  read -r px py <<<"$before"
  xdotool mousemove "$fx" "$fy" click 1
  sleep 0.5
  xdotool mousemove $((px + 75)) $((py + 60))
  sleep 0.2
  xdotool keydown space
  sleep 0.3
  short_drag $((px + 75)) $((py + 60))
  sleep 0.2
  xdotool keyup space
  shot "$what-panned"
  after=$(locate_picture "$scratch/$what-panned.png" "$scratch/patch.png") ||
    fail "$what: Space and a drag over the canvas painted the picture instead of panning it"
  # The view moves by the pointer's steps, each rounded to a pixel of the screen.
  read -r ax ay <<<"$after"
  local ex=$((ax - px + 80)) ey=$((ay - py + 50))
  [ "${ex#-}" -le 2 ] && [ "${ey#-}" -le 2 ] ||
    fail "$what: the picture is at $after after the pan, not near $((px - 80)) $((py - 50))"
  # Released, the Space is no longer held: the drag paints.
  read -r px py <<<"$after"
  short_drag $((px + 75)) $((py + 60))
  shot "$what-painted"
  ! locate_picture "$scratch/$what-painted.png" "$scratch/patch.png" >/dev/null ||
    fail "$what: after the Space's release a drag over the canvas did not paint"
  window_keys ctrl+z
}

shot opened
pan_case docked opened

# The colour dock floated by a double click on its title bar, a little above its square,
# and moved over the right-hand docks.
at=$(find_square opened) || fail "no colour picker on the screen"
read -r sx sy <<<"$at"
xdotool mousemove 120 $((sy - 10))
sleep 0.2
xdotool click --repeat 2 --delay 80 1
dock=$(other_window '^Color$')
[ -n "$dock" ] || fail "a double click on the colour dock's title bar did not float it"
xdotool windowmove --sync "$dock" 1000 380 || fail "the floating dock could not be moved"
sleep 0.5
shot floated
pan_case floating floated
echo "space_pan_test: passed"
