#!/usr/bin/env bash
# The environment settings and the about box as a user meets them, on a display of its own
# (Xvfb): the File menu's key Ctrl+K opens "Environment Setting", the rotation box is set to 15
# from the keyboard and OK pressed; the program is closed as a window manager asks. Config.ini
# must then hold "env/rotate" 15, and after a restart the dialog must show what it showed
# when 15 was chosen (and not what it showed before, at 30). Then Help > About and seven
# clicks on the box must map the "Debug Log" window. Screenshots stay in --keep.
#   environment_about_test.sh --program P --wm-delete W [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session environment_about_test /usr/bin/compare-im6.q16 "$@"
compare=/usr/bin/compare-im6.q16
[ -x "${wm_delete:-}" ] || { echo "$me: --wm-delete is needed" >&2; exit 2; }
config=$XDG_DATA_HOME/MistHeron/MistHeron/Config.ini

key() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  shift
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}

# find_window NAME: the id of the visible window titled exactly NAME, within 8 s.
find_window() {
  local id=''
  for _ in $(seq 80); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no visible window \"$1\""
  echo "$id"
}

# open_environment: File > Environment Settings by its menu key (Ctrl+K); sets dialog.
open_environment() {
  key "$window" ctrl+k
  dialog=$(find_window 'Environment Setting')
  sleep 0.5
}

# The first start, without settings: the box shows 30.
start
open_environment
"$import" -window "$dialog" "$scratch/environment-30.png"
# The wheel box has the focus; the rotation box follows it, and "1" picks "15".
key "$dialog" Tab
key "$dialog" 1
"$import" -window "$dialog" "$scratch/environment-15.png"
"$import" -window root "$scratch/environment-screen.png"
key "$dialog" Return
sleep 0.5
xdotool search --onlyvisible --name '^Environment Setting$' >/dev/null 2>&1 &&
  fail "the dialog is still open after OK"
close

[ -f "$config" ] || fail "no Config.ini after the close"
rotate=$(value env/rotate)
[ "$rotate" = 15 ] || fail "Config.ini holds env/rotate \"$rotate\", not 15"

start
open_environment
# The focus where it was when 15 was chosen, so that the two pictures may be equal.
key "$dialog" Tab
"$import" -window "$dialog" "$scratch/environment-restarted.png"
"$compare" -metric AE "$scratch/environment-15.png" "$scratch/environment-restarted.png" null: 2>"$scratch/ae" ||
  fail "the restarted dialog differs from the one that chose 15 in $(cat "$scratch/ae") pixels"
if "$compare" -metric AE "$scratch/environment-30.png" "$scratch/environment-restarted.png" null: 2>/dev/null; then
  fail "the restarted dialog looks as it did at 30"
fi
key "$dialog" Escape

# Help > About, then seven clicks on its picture.
key "$window" alt+h
key "$window" a
about=$(find_window 'ver 2.11.23')
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$about")"
"$import" -window root "$scratch/about.png"
for _ in $(seq 7); do
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 30)) click 1
  sleep 0.15
done
debug=$(find_window 'Debug Log')
sleep 0.5
"$import" -window root "$scratch/debug-log.png"
xdotool search --onlyvisible --name '^ver 2.11.23$' >/dev/null 2>&1 && fail "the about box is still open"
echo "$me: the rotation step survived the restart and the seventh click mapped window $debug"
close
