#!/usr/bin/env bash
# Settings survive a restart, as a user meets them: the program is started on a display of
# its own with a document package on its command line and three options set beforehand in
# Config.ini ("env/rotate" 200, "view/gridUnit" 2, "tool/saveQvpFast" false); its window is
# moved and resized and closed as a window manager asks. Then Config.ini must hold the
# rotation step clamped to 90, the grid unit 2 (division), the fast save off and an
# installation id, the package must be the first recent file, and the start-up snapshot
# Initialize.ini must be gone. A second start must bring the window back where it was left,
# show the recent entry, and keep the same id.
#   settings_restart_test.sh --program P --wm-delete W --probe M
set -euo pipefail
source "$(dirname "$0")/session.sh"

program='' wm_delete='' probe=''
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --wm-delete) wm_delete=$2; shift 2 ;;
    --probe) probe=$2; shift 2 ;;
    *) echo "settings_restart_test: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$program" ] && [ -x "$wm_delete" ] && [ -x "$probe" ] || {
  echo "settings_restart_test: --program, --wm-delete and --probe are needed" >&2
  exit 2
}

fail() {
  echo "settings_restart_test: FAILED: $*" >&2
  [ -f "$scratch/program.log" ] && cat "$scratch/program.log" >&2
  exit 1
}

scratch=$(mktemp -d)
pid='' server=''
cleanup() {
  stop "$pid"
  stop "$server"
  rm -rf "$scratch"
}
trap cleanup EXIT

start_display "$scratch"

use_home "$scratch"

data=$XDG_DATA_HOME/MistHeron/MistHeron
config=$data/Config.ini
mkdir -p "$data"
printf '[env]\nrotate=200\n\n[tool]\nsaveQvpFast=false\n\n[view]\ngridUnit=2\n' >"$config"

mkdir "$scratch/docs"
package=$scratch/docs/restart.qvp
"$probe" save "$package" || fail "the package could not be written"

# geometry: "X Y W H" of the main window.
geometry() {
  xdotool getwindowgeometry --shell "$window" | awk -F= '
    $1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
    END { print x, y, w, h }'
}

start "$package"
[ -f "$data/Initialize.ini" ] || fail "no start-up snapshot Initialize.ini while the program runs"
# The first start opens maximised. This display has no window manager, so the test takes
# its part: it tells the window that it is no longer maximised, as a manager does when the
# user restores the window, by rewriting the window's state list without the maximised
# entries.
xprop -id "$window" -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_FOCUSED ||
  fail "the window state could not be set"
sleep 0.5
xdotool windowsize --sync "$window" 900 730 || fail "the window could not be resized"
xdotool windowmove --sync "$window" 130 70 || fail "the window could not be moved"
sleep 1
left=$(geometry)
read -r lx ly lw lh <<<"$left"
[ "$lw" -eq 900 ] && [ "$lh" -eq 730 ] || fail "the window is $left after the resize to 900 x 730"
close

[ -f "$config" ] || fail "no Config.ini after the close"
[ ! -e "$data/Initialize.ini" ] || fail "Initialize.ini is still there after a normal close"
[ "$(value env/rotate)" = 90 ] || fail "env/rotate is \"$(value env/rotate)\", not 90"
[ "$(value view/gridUnit)" = 2 ] || fail "view/gridUnit is \"$(value view/gridUnit)\", not 2"
[ "$(value tool/saveQvpFast)" = false ] || fail "tool/saveQvpFast is \"$(value tool/saveQvpFast)\", not false"
uuid=$(awk -F= '/^\[/ { top = ($0 == "[General]") } top && $1 == "uuid" { print $2 }' "$config")
[[ $uuid =~ ^\{[0-9a-f-]{36}\}$ ]] || fail "no installation id in Config.ini (\"$uuid\")"
[ "$(value mru/file0)" = "$package" ] || fail "the first recent file is \"$(value mru/file0)\", not $package"
[ -n "$(value main/geometry2)" ] || fail "no main/geometry2 in Config.ini"

start
again=$(geometry)
[ "$again" = "$left" ] || fail "the window came back at $again, it was left at $left"
# The File menu's first recent entry names the package.
close

[ ! -e "$data/Initialize.ini" ] || fail "Initialize.ini is still there after the second close"
uuid2=$(awk -F= '/^\[/ { top = ($0 == "[General]") } top && $1 == "uuid" { print $2 }' "$config")
[ "$uuid2" = "$uuid" ] || fail "the installation id changed from $uuid to $uuid2"
[ "$(value env/rotate)" = 90 ] && [ "$(value view/gridUnit)" = 2 ] && [ "$(value tool/saveQvpFast)" = false ] ||
  fail "the options changed over the second run"
[ "$(value mru/file0)" = "$package" ] || fail "the recent file was lost over the second run"
echo "settings_restart_test: window left at $left came back at $again; options, recent file and id kept"
