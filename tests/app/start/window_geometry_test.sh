#!/usr/bin/env bash
# The main window's size and place across a restart, on a display of its own (Xvfb)
# without a window manager: the window is resized to 1500 x 900 and moved to
# 100,50 with xdotool, the program is asked to close as a window manager does, and the
# next start must put the window back at the same size and place. The first start asks
# for a maximised window, which nothing here carries out.
#   window_geometry_test.sh --program P --wm-delete W [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"
screen=1920x1080

document_session window_geometry_test "" "$@"
data=$XDG_DATA_HOME/MistHeron/MistHeron

# settled: the geometry once it has stayed the same for a second.
settled() {
  local last='' now
  for _ in $(seq 20); do
    now=$(geometry "$window")
    [ "$now" = "$last" ] && { echo "$now"; return 0; }
    last=$now
    sleep 0.5
  done
  echo "$now"
}

start
xdotool windowsize --sync "$window" 1500 900 2>/dev/null || xdotool windowsize "$window" 1500 900
xdotool windowmove --sync "$window" 100 50 2>/dev/null || xdotool windowmove "$window" 100 50
left=$(settled)
read -r _ _ lw lh <<<"$left"
[ "$lw $lh" = "1500 900" ] || fail "the window is $lw x $lh after the resize, not 1500 x 900"
echo "window_geometry_test: closed at $left"
"$import" -window root "$scratch/first.png"
close
cp "$data/Config.ini" "$scratch/closed.log"

start
again=$(settled)
"$import" -window root "$scratch/restarted.png"
[ "$again" = "$left" ] || fail "the window came back at $again, not at $left where it was closed"
echo "window_geometry_test: passed ($again)"
