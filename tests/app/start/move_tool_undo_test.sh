#!/usr/bin/env bash
# The move tool and the Edit menu's Undo and Redo on a display of its own (Xvfb), judged
# from screenshots: with an 800 x 600 white picture with a red block open, the move
# tool (its key V) drags the layer with the mouse (xdotool). While the button is still
# down the block on the screen has moved with the pointer; after the release it stays
# there; Edit > Undo, chosen from the menu with its keys, shows the block where it was
# before the drag, and Edit > Redo where the drag left it, without any other input.
#   move_tool_undo_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session move_tool_undo_test "" "$@"

"$convert" -size 800x600 xc:white -fill '#e01010' -draw 'rectangle 100,100 299,249' -depth 8 \
  "PNG24:$scratch/picture.png" || fail "ImageMagick wrote no PNG"
open_document "$scratch/picture.png" 1200 800
sleep 2

# Edit > entry by its key. Alt+E is the eraser's key on the canvas: the Edit menu is
# reached from the File menu.
edit_menu() {
  window_keys alt+f Right "$1"
}
shot() { "$import" -window root "$scratch/$1.png"; }
# expect_box SHOT "L T R B" SLACK WHAT: the red pixels of SHOT lie there, each edge
# within SLACK pixels.
expect_box() {
  local got
  got=$(red_box "$1") || fail "$4: no red block on the screen"
  read -r l t r b <<<"$got"
  read -r el et er eb <<<"$2"
  for pair in "$l $el" "$t $et" "$r $er" "$b $eb"; do
    read -r g e <<<"$pair"
    [ $((g > e ? g - e : e - g)) -le "$3" ] || fail "$4: the block is at $got, not at $2"
  done
}

# The pointer away from the canvas: its ring must not cover the block.
xdotool mousemove 1190 790
sleep 0.5
shot opened
box=$(red_box opened) || fail "the opened picture's block is not on the screen"
read -r l t r b <<<"$box"
echo "move_tool_undo_test: block at $box"
[ $((r - l)) -ge 40 ] && [ $((b - t)) -ge 30 ] || fail "the block is too small on the screen: $box"

window_keys v
dx=90 dy=50
cx=$(((l + r) / 2)) cy=$(((t + b) / 2))
xdotool mousemove "$cx" "$cy"
sleep 0.3
xdotool mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove $((cx + dx * step / 10)) $((cy + dy * step / 10))
  sleep 0.05
done
# Still down; the pointer's ring is drawn at the pointer, inside the moved block.
sleep 1
shot during
moved="$((l + dx)) $((t + dy)) $((r + dx)) $((b + dy))"
expect_box during "$moved" 2 "while the button is down"
xdotool mouseup 1
sleep 1
xdotool mousemove 1190 790
sleep 0.5
shot released
expect_box released "$moved" 2 "after the release"

edit_menu u
xdotool mousemove 1190 790
sleep 0.5
shot undone
expect_box undone "$box" 1 "after Edit > Undo"

edit_menu r
xdotool mousemove 1190 790
sleep 0.5
shot redone
expect_box redone "$moved" 2 "after Edit > Redo"
echo "move_tool_undo_test: passed"
