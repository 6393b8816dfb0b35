#!/usr/bin/env bash
# Recovery after a kill, on a display of its own (Xvfb): the program opens a layered
# document, a stroke is dragged across it and the autosave (its waits shortened in
# Config.ini) writes the document's package. A second program started on the same
# profile meanwhile offers nothing of that live document, leaves its folder as it was
# and closes without touching it. The first program is then killed. The next
# start asks whether to recover: Yes (Return) opens the document again, showing the
# canvas as it was before the kill. Killed once more, the start after asks again: No
# (Escape) deletes the autosave folder and keeps the backup; a close request then ends
# the program with code 0.
#   autosave_recovery_test.sh --program P --wm-delete W [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

session_args autosave_recovery_test "$@"
python=/usr/bin/python3
convert=/usr/bin/convert-im6.q16
import=/usr/bin/import-im6.q16
need_tools autosave_recovery_test "$python" "$convert" "$import" /usr/bin/xdotool /usr/bin/Xvfb
need_python_imaging autosave_recovery_test

scratch=$(mktemp -d)
pid='' first='' second='' server=''
cleanup() {
  if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp -r "$scratch"/*.png "$scratch"/program*.log "$keep/" 2>/dev/null || true
  fi
  stop "$pid"
  stop "$first"
  stop "$second"
  stop "$server"
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "autosave_recovery_test: FAILED: $*" >&2
  [ -n "${DISPLAY:-}" ] && "$import" -window root "$scratch/failed.png" 2>/dev/null
  for log in "$scratch"/program*.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

start_display "$scratch"
use_home "$scratch"
mkdir -p "$scratch/docs"
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP

# The data folder and the autosave waits: armed after 1 s, 1 s after the last stroke.
data=$XDG_DATA_HOME/MistHeron/MistHeron
mkdir -p "$data"
printf '[env]\nautoSaveWait=1\nautoSaveIdle=1\n' >"$data/Config.ini"

# Ten layers: an opaque ground and nine coloured bars, 8 bits a channel; the file's
# first image is the flattened picture, as PSD writers put it.
docs=$scratch/docs
bars=()
for i in $(seq 1 9); do
  bars+=('(' -size 240x160 xc:none -fill "rgb($((i * 25)),$((250 - i * 20)),$((i * 12)))"
    -draw "rectangle $((i * 22)),$((i * 8)) $((i * 22 + 30)),$((i * 8 + 60))" ')')
done
"$convert" -size 240x160 xc:'#2040c0' "${bars[@]}" \
  '(' -clone 0-9 -background none -flatten ')' -insert 0 -depth 8 "$docs/layers.psd" ||
  fail "ImageMagick could not write the layered PSD"
"$convert" "$docs/layers.psd[0]" -alpha off "$scratch/before.png"

# Where a picture lies on the screen: the one place where all its pixels appear.
locate() {
  "$python" - "$1" "$2" <<'PY'
import sys
import numpy as np
from PIL import Image
shot = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int16)
pic = np.asarray(Image.open(sys.argv[2]).convert('RGB')).astype(np.int16)
h, w = pic.shape[:2]
H, W = shot.shape[:2]
ys, xs = np.where((shot == pic[0, 0]).all(axis=2))
for y, x in zip(ys, xs):
    if y + h > H or x + w > W:
        continue
    if (shot[y, x:x + w] == pic[0]).all() and (shot[y:y + h, x:x + w] == pic).all():
        print(x, y)
        sys.exit(0)
sys.exit(1)
PY
}
main_window() {
  timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1 || true
}
# Waits until the picture is shown at zoom 1; prints its place.
shown() {
  local at=''
  for _ in $(seq 40); do
    sleep 0.25
    xdotool mousemove 1270 790
    "$import" -window root "$scratch/shown.png"
    at=$(locate "$scratch/shown.png" "$1") && { echo "$at"; return 0; }
  done
  return 1
}
kill_hard() {
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=''
}

# A start without a document after the kill; the recovery question answered with a key
# (Return: Yes, the default button; Escape: No).
restart_and_answer() {
  "$program" >"$scratch/program$1.log" 2>&1 &
  pid=$!
  window=$(main_window)
  [ -n "$window" ] || fail "no visible main window on start $1"
  xdotool windowsize "$window" 1200 760 windowmove "$window" 0 0 2>/dev/null || true
  local box
  box=$(recovery_question "$window") || fail "no recovery question within 15 s of the start"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  sleep 0.3
  xdotool key "$2"
}

# First run: open, drag, wait for the package, kill.
"$program" "$docs/layers.psd" >"$scratch/program1.log" 2>&1 &
pid=$!
window=$(main_window)
[ -n "$window" ] || fail "no visible main window within 15 s"
xdotool windowsize "$window" 1200 760 windowmove "$window" 0 0 2>/dev/null || true
origin=$(shown "$scratch/before.png") || fail "the opened document is not shown at zoom 1"
read -r ox oy <<<"$origin"
drag_stroke $((ox + 20)) $((oy + 80))
xdotool mousemove 1270 790
sleep 0.5
"$import" -window root "$scratch/dragged.png"
"$convert" "$scratch/dragged.png" -crop "240x160+${ox}+${oy}" +repage -alpha off "$scratch/dragged-canvas.png"
package=''
for _ in $(seq 300); do
  package=$(find "$data/autosave" -name auto_save.qvp 2>/dev/null | head -n 1)
  [ -n "$package" ] && [ -f "$(dirname "$package")/auto_save_path.xml" ] && break
  package=''
  sleep 0.1
done
[ -n "$package" ] || fail "no autosave package within 30 s of the drag"
folder=$(dirname "$package")
n=$(basename "$folder")
[ -s "$data/autosave_backup/$n.qvp" ] || sleep 1
[ -s "$data/autosave_backup/$n.qvp" ] || fail "the package was not backed up"
grep -q 'layers.psd' "$folder/auto_save_path.xml" || fail "the path file does not name the document"
echo "autosave_recovery_test: package of folder $n written"

# A second program on the same profile while the first runs: past its start-up tick
# (500 ms after its window shows) it has asked nothing and left the folder as it was.
sums=$(cd "$folder" && md5sum auto_save.qvp auto_save_path.xml)
"$program" >"$scratch/program-second.log" 2>&1 &
second=$!
window2=$(timeout 15 xdotool search --sync --all --onlyvisible --pid "$second" --name 'MistHeron \(64bit\)' |
  head -n 1 || true)
[ -n "$window2" ] || fail "no visible main window of the second program within 15 s"
sleep 4
kill -0 "$second" 2>/dev/null || fail "the second program ended on its own"
[ -z "$(other_windows "$window" "$window2")" ] || fail "the second program offered the first's live document"
[ "$(cd "$folder" && md5sum auto_save.qvp auto_save_path.xml)" = "$sums" ] ||
  fail "the second program changed or deleted the first's live folder"
# Closed as a window manager asks, it must end with 0.
first=$pid first_window=$window
pid=$second window=$window2
close
pid=$first window=$first_window first='' second=''
[ "$(cd "$folder" && md5sum auto_save.qvp auto_save_path.xml)" = "$sums" ] ||
  fail "closing the second program changed the first's live folder"
echo "autosave_recovery_test: a second program left the live document alone"
kill_hard

# Second run: Yes reopens the document as it was before the kill.
restart_and_answer 2 Return
shown "$scratch/dragged-canvas.png" >/dev/null ||
  fail "Yes did not show the document as it was before the kill"
[ -d "$folder" ] || fail "the restored document lost its autosave folder"
echo "autosave_recovery_test: Yes restored the document with its stroke"
kill_hard

# Third run: No deletes the folder and keeps the backup.
restart_and_answer 3 Escape
for _ in $(seq 50); do
  [ -d "$folder" ] || break
  sleep 0.1
done
[ -d "$folder" ] && fail "No left the autosave folder"
[ -s "$data/autosave_backup/$n.qvp" ] || fail "No removed the backup"
sleep 0.5
[ -z "$(other_windows "$window")" ] || fail "a window besides the main window is open after No"
echo "autosave_recovery_test: No deleted the folder and kept the backup"

close
echo "autosave_recovery_test: recovery passed"
