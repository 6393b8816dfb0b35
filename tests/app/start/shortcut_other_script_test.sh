#!/usr/bin/env bash
# The command keys with a keyboard layout of another script as the only layout, on a
# display of its own (Xvfb): a 600 x 400 white picture with a red block is open, and for
# each of the layouts ru, ua, gr, il and ara in turn the keys are typed by their X key
# codes, at the places of H, B and Z: H then a drag pans the picture (the hand tool), B
# then a drag paints over it (the brush), Ctrl+Z takes the stroke back. Under ru, Ctrl+N
# opens File > New, and a name typed in the Save As dialog's field keeps its Cyrillic
# letters, among them those on the keys of the hand, brush and eraser tools. In the
# colour dock's R field Ctrl+A under ru selects the field's text, as under us. A layout
# whose key is dead or gives a sign where us has a command's key triggers that command
# when the layout types that character nowhere else: the polytonic Greek [ makes the
# brush smaller, the Hebrew Ctrl with the key of W closes the document; the French ','
# on the key of M (typed there by another key) stays no tool's.
#   shortcut_other_script_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session shortcut_other_script_test "/usr/bin/setxkbmap /usr/bin/xkbcomp" "$@"

# X key codes of the keys marked H, B, Z, N, S, E and F in the US layout. xdotool given
# a key symbol may type it on a spare key code of its own, which no layout gives a
# place.
h=43 b=56 z=52 n=57 s=39 e=26 f=41 a=38 m=58 w=25 bracket=34
# The digits 1, 5, 0 and 9: their keys give them under ru too.
one=10 five=14 zero=19 nine=18

# only_layout NAME SYMBOL: NAME as the display's only layout, checked by a key symbol
# SYMBOL of its script in the key map and by no Latin letter on the key of A. Set while
# the program runs: the display server goes back to its own key map whenever its last
# client has left.
only_layout() {
  setxkbmap -display "$DISPLAY" -layout "$1" || fail "the layout $1 could not be set"
  local map
  map=$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null) || fail "the key map of $1 could not be read"
  grep -q "$2" <<<"$map" || fail "the layout $1 did not take"
  ! grep -Eq 'key <AC01>.*\[ *a, *A' <<<"$map" || fail "the layout $1 still has a Latin group"
}

open_block_picture

keys() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$@"
  sleep 0.6
}

# tool_keys LAYOUT SIGN: the hand's key pans (the way SIGN gives to short_drag, so that turns
# in both ways keep the picture in view), the brush's paints, Ctrl+Z takes the paint back.
tool_keys() {
  local at px py ax ay
  screen_shot "$1-before"
  at=$(locate_picture "$scratch/$1-before.png" "$scratch/patch.png") ||
    fail "$1: the picture is not on the screen whole"
  read -r px py <<<"$at"
  keys "$h"
  short_drag $((px + 75)) $((py + 60)) "$2"
  screen_shot "$1-hand"
  at=$(locate_picture "$scratch/$1-hand.png" "$scratch/patch.png") ||
    fail "$1: after the key of H a drag painted the picture instead of panning it"
  read -r ax ay <<<"$at"
  [ "$ax" -ne "$px" ] || [ "$ay" -ne "$py" ] || fail "$1: after the key of H a drag left the picture in place"
  keys "$b"
  short_drag $((ax + 75)) $((ay + 60))
  screen_shot "$1-brush"
  ! locate_picture "$scratch/$1-brush.png" "$scratch/patch.png" >/dev/null ||
    fail "$1: after the key of B a drag over the picture did not paint"
  keys "ctrl+$z"
  screen_shot "$1-undone"
  [ "$(locate_picture "$scratch/$1-undone.png" "$scratch/patch.png")" = "$ax $ay" ] ||
    fail "$1: Ctrl with the key of Z did not take the stroke back"
}

sign=1
for layout in ru:Cyrillic_ka ua:Ukrainian_i gr:Greek_kappa il:hebrew_kaph ara:Arabic_kaf; do
  only_layout "${layout%%:*}" "${layout#*:}"
  tool_keys "${layout%%:*}" "$sign"
  sign=$((-sign))
done

only_layout ru Cyrillic_ka
before=$(visible_windows)
keys "ctrl+$n"
opened=$(new_window "$before")
[ -n "$opened" ] || fail "ru: Ctrl with the key of N opened no File > New"
xdotool key Escape
window_gone "$opened" || fail "Escape left File > New open"

# Save As, its name field given a folder, the Cyrillic letters of the keys H, B, E, F
# and the PNG type; the options that follow accepted with Return. xdotool types a path
# only under a Latin layout: the folder and the type are typed under us.
before=$(visible_windows)
keys "ctrl+shift+$s"
opened=$(new_window "$before")
[ -n "$opened" ] || fail "ru: Ctrl+Shift with the key of S opened no Save As"
xdotool windowfocus --sync "$opened" 2>/dev/null || true
sleep 0.4
setxkbmap -display "$DISPLAY" -layout us
xdotool key ctrl+a
xdotool type --delay 10 "$scratch/"
only_layout ru Cyrillic_ka
sleep 0.3
xdotool key "$h" "$b" "$e" "$f"
sleep 0.3
setxkbmap -display "$DISPLAY" -layout us
xdotool type --delay 10 ".png"
xdotool key Return
name=$scratch/риуа.png
accept_options_until "$name"
[ -s "$name" ] || fail "ru: the name typed in Save As did not keep its letters: $(cd "$scratch" && ls -- *.png)"
/usr/bin/identify-im6.q16 "$name" >/dev/null || fail "ru: the saved $name is no picture"

# A letter typed into a field of the main window is the field's: the key of H in the
# colour dock's R field leaves the brush the tool, and a drag over the picture paints.
only_layout ru Cyrillic_ka
xdotool windowfocus --sync "$window" 2>/dev/null || true
screen_shot field-before
at=$(colour_square "$scratch/field-before.png") || fail "no colour picker on the screen"
read -r sx sy <<<"$at"
at=$(locate_picture "$scratch/field-before.png" "$scratch/patch.png") || fail "the picture is not on the screen whole"
read -r px py <<<"$at"
xdotool mousemove $((sx - 178)) $((sy + 51)) click 1
sleep 0.4
xdotool key "$h"
sleep 0.6
short_drag $((px + 75)) $((py + 60))
screen_shot field-typed
! locate_picture "$scratch/field-typed.png" "$scratch/patch.png" >/dev/null ||
  fail "ru: the key of H typed in the R field chose the hand tool"

# The R field given 99; then under ru Ctrl with the key of A and 150 typed replace it:
# the colour becomes 150,0,0. Without the select-all the digits follow the 99.
xdotool mousemove $((sx - 178)) $((sy + 51)) click 1
sleep 0.3
xdotool key "$nine" "$nine" Return
sleep 0.3
xdotool mousemove $((sx - 178)) $((sy + 51)) click 1
sleep 0.3
xdotool key "ctrl+$a"
sleep 0.3
xdotool key "$one" "$five" "$zero" Return
screen_shot field-select-all
colour=$(rgb_at "$scratch/field-select-all.png" $((sx - 210)) $((sy + 12)))
[ "$colour" = "150,0,0" ] || fail "ru: Ctrl with the key of A in the R field did not select its text: colour $colour"

# stroke_height NAME DY: the stroke's height at the middle of a horizontal drag DY
# pixels below the block's top, under the block, across the picture's white (the
# block is 120 px high, the picture's white goes on 130 px below it): the brush's size
# in screen pixels; the screen taken into NAME.
stroke_height() {
  local y=$((py + $2)) step
  xdotool mousemove $((px + 10)) "$y"
  sleep 0.2
  xdotool mousedown 1
  for step in $(seq 1 12); do
    xdotool mousemove $((px + 10 + step * 10)) "$y"
    sleep 0.04
  done
  xdotool mouseup 1
  screen_shot "$1"
  "$python" - "$scratch/$1.png" $((px + 70)) $((y - 20)) $((y + 20)) <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
x, y0, y1 = (int(v) for v in sys.argv[2:])
print(int((s[y0:y1, x].min(axis=1) < 200).sum()))
PY
}

# Dead keys on [ and ], and [ typed by no other key: the key of [ three times makes the
# 15 px brush 7 px.
setxkbmap -display "$DISPLAY" -layout gr -variant polytonic || fail "the layout gr(polytonic) could not be set"
! xkbcomp -xkb "$DISPLAY" - 2>/dev/null | grep -q bracketleft || fail "gr(polytonic) types [ on some key"
keys Escape
keys "$b" "$bracket" "$bracket" "$bracket"
height=$(stroke_height dead-smaller 200)
[ "$height" -gt 0 ] && [ "$height" -lt 11 ] ||
  fail "gr(polytonic): the dead key of [ left the brush's stroke $height px high"

# The key of M gives ',' under fr, which has its M elsewhere: the brush stays the tool.
setxkbmap -display "$DISPLAY" -layout fr || fail "the layout fr could not be set"
keys "$b" "$m"
height=$(stroke_height sign-kept 160)
[ "$height" -ge 5 ] || fail "fr: the key of ',' on the place of M chose a tool: the drag painted $height px"

# The key of W gives "'" under il, which has no W: Ctrl with it closes the changed
# document, which asks first whether to save it.
only_layout il hebrew_kaph
before=$(visible_windows)
keys "ctrl+$w"
opened=$(new_window "$before")
[ -n "$opened" ] || fail "il: Ctrl with the key of W did not close the document"
echo "shortcut_other_script_test: passed"
