#!/usr/bin/env bash
# Escape closes the program's windows as their Cancel does, on a display of its own
# (Xvfb, no window manager to hand the keyboard around): with an animation package
# open and Animation Mode on, each window is opened by its command's key (given in
# Shortcut.ini) and then Escape is pressed, without focusing the window first. The
# window must be gone, and the main window must still run. The modeless windows
# ("Edit Brush", "Gradient Edit", "Brush Script Editor", AutoPlay) sit beside the
# modal Canvas Size dialog, which the toolkit itself hands the keyboard to.
#   dialog_escape_test.sh --program P --wm-delete W --maker ANIM_PACKAGE [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

maker=''
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --maker) maker=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
document_session dialog_escape_test "" "${args[@]}"
[ -x "$maker" ] || fail "--maker is needed"
[ -x "${wm_delete:-}" ] || fail "--wm-delete is needed"

# Command id, its key (with Ctrl+Alt+Shift) and the title the window opens with (empty:
# any title; AutoPlay's title shows its frame rate once it plays).
windows=(
  "BrushEdit J Edit Brush"
  "ColorGradEdit K Gradient Edit"
  "BrushBS L Brush Script Editor"
  "AnimeOnionPlay M"
  "EditResize N Canvas Size"
)
ini='' n=0
for row in "AnimeOnion H" "${windows[@]}"; do
  read -r id letter _ <<<"$row"
  ini+="[$n]"$'\n'"id=$id"$'\n'"key=$letter"$'\n'"ctrl=true"$'\n'"shift=true"$'\n'"alt=true"$'\n'
  n=$((n + 1))
done
data=$XDG_DATA_HOME/MistHeron/MistHeron
mkdir -p "$data"
printf '%s' "$ini" >"$data/Shortcut.ini"

mkdir -p "$scratch/frames"
"$maker" "$scratch/anim.qvp" "$scratch/frames" 3 200 150 >/dev/null || fail "the animation package was not written"
start -geometry 1200x760+0+0 "$scratch/anim.qvp"

key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.3
  xdotool key --clearmodifiers "$1"
}

key ctrl+alt+shift+h
sleep 0.5
for row in "${windows[@]}"; do
  read -r id letter title <<<"$row"
  before=$(visible_windows)
  key "ctrl+alt+shift+${letter,,}"
  opened=$(new_window "$before")
  [ -n "$opened" ] || fail "the key of $id opened no window"
  name=$(xdotool getwindowname "$opened" 2>/dev/null || true)
  [ -z "$title" ] || [ "$name" = "$title" ] || fail "the key of $id opened \"$name\", not \"$title\""
  sleep 0.5
  "$import" -window root "$scratch/$id-open.png" || true
  xdotool key --clearmodifiers Escape
  window_gone "$opened" || fail "Escape left \"$name\" ($id) open"
  kill -0 "$pid" 2>/dev/null || fail "the program ended after Escape in \"$name\""
  echo "dialog_escape_test: Escape closed \"$name\" ($id)"
done
close
echo "dialog_escape_test: passed"
