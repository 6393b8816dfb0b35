#!/usr/bin/env bash
# Where the dialogs shown without a parent come up, on a display of its own (Xvfb), with
# --wm under openbox: the main window is left at 1500 x 900 at 100,50 of a 1920 x 1080
# screen (so that its centre is not the screen's), and the next starts open an animated
# PNG ("Loading APNG Files", then "Animated GIF Conversion") and a damaged package
# ("Invalid QVP file") from the command line, and "Onion Skin Settings" is opened from
# the Animation menu. Each dialog's centre must lie within a few pixels of the main
# window's.
#   dialog_centre_test.sh --program P --wm-delete W [--wm] [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"
screen=1920x1080

document_session dialog_centre_test "" "$@"

"$python" "$(dirname "$0")/../../data/app/clearing_apng.py" "$scratch" ||
  fail "Python's imaging library wrote no animated PNG"
# As long as the package check asks for, but not the size its header announces.
head -c 64 /dev/zero >"$scratch/damaged.qvp"

# The window where the next starts show it.
start
if [ -n "$managed" ]; then
  sleep 1
  wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz || fail "wmctrl could not restore the window"
  sleep 0.5
fi
xdotool windowsize --sync "$window" 1500 900 2>/dev/null || xdotool windowsize "$window" 1500 900
xdotool windowmove --sync "$window" 100 50 2>/dev/null || xdotool windowmove "$window" 100 50
sleep 1
close

# centre W: "x y" of the middle of window W's contents.
centre() {
  local x y w h
  read -r x y w h <<<"$(client_geometry "$1")"
  echo $((x + w / 2)) $((y + h / 2))
}

# program_dialog TITLE: a visible dialog window of the program of a dialog's size whose
# title is TITLE (a regular expression), within 10 s.
program_dialog() {
  local w x y width height
  for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --pid "$pid" --name "$1" 2>/dev/null); do
      [ "$w" = "$window" ] && continue
      xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG || continue
      read -r x y width height <<<"$(client_geometry "$w")"
      if [ "$width" -gt 100 ] && [ "$height" -gt 50 ] && [ "$width" -lt 1000 ] && [ "$height" -lt 600 ]; then
        echo "$w"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# centred NAME TITLE KEY: the dialog found by TITLE is centred on the main window (a
# few pixels either way for the odd halves); KEY answers it.
centred() {
  local dialog mx my dx dy
  dialog=$(program_dialog "$2") || fail "no \"$1\" dialog"
  sleep 0.5
  read -r mx my <<<"$(centre "$window")"
  read -r dx dy <<<"$(centre "$dialog")"
  "$import" -window root "$scratch/${1// /-}.png"
  [ $(((dx - mx) * (dx - mx) + (dy - my) * (dy - my))) -le 16 ] ||
    fail "the \"$1\" dialog is centred at $dx,$dy, the main window at $mx,$my"
  echo "dialog_centre_test: \"$1\" is centred at $dx,$dy (the main window at $mx,$my)"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  xdotool key "$3"
}

start "$scratch/clears.png"
centred "Loading APNG Files" '^Loading APNG Files$' Return
centred "Animated GIF Conversion" '^Animated GIF Conversion$' Escape
sleep 0.5
close

start "$scratch/damaged.qvp"
centred "Invalid QVP file" '^$' Return
sleep 0.5
close

# A dialog of the Animation menu, its fourth entry, made without a parent too.
"$convert" -size 40x30 xc:white "$scratch/plain.png"
start "$scratch/plain.png"
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key alt+a
sleep 0.5
xdotool key Down Down Down Return
centred "Onion Skin Settings" '^Onion Skin Settings$' Escape
sleep 0.5
close
echo "dialog_centre_test: passed"
