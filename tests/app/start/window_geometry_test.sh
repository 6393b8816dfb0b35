#!/usr/bin/env bash
# The main window's size and place across a restart, on a display of its own (Xvfb):
# the window is resized to 1500 x 900 and moved to 100,50 with xdotool, the program is
# asked to close as a window manager does, and the next start must put the window back
# at the same size and place. The first start asks for a maximised window: without a
# window manager nothing carries that out; with --wm (openbox) the window is maximised
# and is first put back to a plain window with wmctrl, as a user would, and the sizes
# compared are those of the window's contents inside the manager's frame.
#   window_geometry_test.sh --program P --wm-delete W [--wm] [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"
screen=1920x1080

document_session window_geometry_test "" "$@"
data=$XDG_DATA_HOME/MistHeron/MistHeron

# settled: the geometry once it has stayed the same for a second.
settled() {
  local last='' now
  for _ in $(seq 20); do
    now=$(client_geometry "$window")
    [ "$now" = "$last" ] && { echo "$now"; return 0; }
    last=$now
    sleep 0.5
  done
  echo "$now"
}

maximised() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }

start
if [ -n "$managed" ]; then
  settled >/dev/null
  maximised || fail "the window manager did not maximise the first start's window"
  wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz || fail "wmctrl could not restore the window"
  sleep 0.5
fi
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
[ -n "$managed" ] && maximised && fail "the window came back maximised"
echo "window_geometry_test: passed ($again)"
