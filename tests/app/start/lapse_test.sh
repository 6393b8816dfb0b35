#!/usr/bin/env bash
# Time-lapse recording on a display of its own (Xvfb): with a grey document open, File >
# Time-lapse > Start Recording asks for the file, a dragged stroke is recorded, and End
# Recording asks whether to convert. Answered No, the animated PNG stays and apngdis
# splits it into 720 x 720 frames, the last showing the stroke; a second recording
# answered Yes goes on through the conversion's dialogs to a GIF that gifsicle reads.
#   lapse_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

identify=/usr/bin/identify-im6.q16
apngdis=/usr/bin/apngdis
gifsicle=/usr/bin/gifsicle
keep_files='*.png *.gif *.log *.txt'
document_session lapse_test "$identify $apngdis $gifsicle" "$@"

"$convert" -size 400x300 xc:'#808080' -depth 8 "PNG24:$scratch/grey.png" || fail "ImageMagick wrote no PNG"
open_document "$scratch/grey.png" 1200 760

away() { xdotool mousemove 1270 790; }
shot() {
  away
  sleep 0.3
  "$import" -window root "$scratch/$1.png"
}
origin=''
for _ in $(seq 40); do
  sleep 0.25
  shot opened
  origin=$(locate_picture "$scratch/opened.png" "$scratch/grey.png") && break
done
[ -n "$origin" ] || fail "the grey document is not shown at zoom 1 anywhere on the screen"
read -r ox oy <<<"$origin"
echo "lapse_test: canvas at $ox,$oy"

key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}
# A visible window of the program other than the main one (a question has an empty
# title), within 10 s.
untitled_window() {
  local found=''
  for _ in $(seq 100); do
    found=$(xdotool search --onlyvisible --pid "$pid" '' 2>/dev/null | grep -v "^$window\$" | tail -n 1) || true
    [ -n "$found" ] && break
    sleep 0.1
  done
  printf '%s' "$found"
}
# Types path $2 into the file dialog titled $1 and confirms it.
answer_file_dialog() {
  local dialog
  dialog=$(other_window "$1")
  [ -n "$dialog" ] || fail "no file dialog \"$1\""
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
  sleep 0.5
}
# File > Time-lapse, then the entry $1 down from the submenu's first.
lapse_menu() {
  key alt+f
  key t
  for _ in $(seq "$1"); do key Down; done
  key Return
}
drag() {
  local y=$1
  xdotool mousemove $((ox + 40)) $((oy + y))
  sleep 0.2
  xdotool mousedown 1
  for step in $(seq 1 32); do
    xdotool mousemove $((ox + 40 + step * 10)) $((oy + y))
    sleep 0.02
  done
  xdotool mouseup 1
  sleep 0.6
}
# Starts a recording into $1 and drags a stroke at row $2 while it runs.
record() {
  lapse_menu 0
  answer_file_dialog 'Saving Time-lapse File' "$1"
  sleep 0.5
  drag "$2"
  away
  sleep 0.5
}
# Ends the recording; the question's answer is the mnemonic key $1 (y or n).
end_recording() {
  lapse_menu 1
  local question
  question=$(untitled_window)
  [ -n "$question" ] || fail "End Recording asked nothing"
  xdotool windowfocus --sync "$question" 2>/dev/null || true
  sleep 0.3
  shot question
  xdotool key --clearmodifiers "alt+$1"
  sleep 0.6
}

# Splits animated PNG $1 into $2/ and prints its frame count.
frames_of() {
  mkdir -p "$2"
  cp "$1" "$2/lapse.png"
  (cd "$2" && "$apngdis" lapse.png frame >"$2/apngdis.txt" 2>&1) || fail "apngdis could not read $1: $(cat "$2/apngdis.txt")"
  ls "$2"/frame*.png | wc -l
}

first=$scratch/first-lapse.png
record "$first" 60
end_recording n
[ -s "$first" ] || fail "the recording answered No left no animated PNG at $first"
[ -z "$(ls "$scratch"/*.gif 2>/dev/null)" ] || fail "No still converted the recording"
count=$(frames_of "$first" "$scratch/first-frames")
[ "$count" -ge 2 ] || fail "the recording holds $count frames"
frames=("$scratch"/first-frames/frame*.png)
size=$("$identify" -format '%wx%h' "${frames[0]}")
[ "$size" = "720x720" ] || fail "the recording's frames are $size, not 720x720"
last=${frames[-1]}
# The grey canvas fitted into 720 x 720 on the dark ground: the stroke's row (60 of
# 300 at a scale of 1.8) differs from the first frame in the last.
"$python" - "${frames[0]}" "$last" <<'PY' || fail "the recording's last frame does not show the stroke"
import sys
import numpy as np
from PIL import Image
a = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
b = np.asarray(Image.open(sys.argv[2]).convert('RGB')).astype(np.int32)
# Fitted 400 x 300 -> 720 x 540, centred: rows 90 ... 629.
assert tuple(a[360, 360]) == (128, 128, 128), a[360, 360]
assert tuple(a[40, 360]) == (0x20, 0x20, 0x20), a[40, 360]
row = 90 + int(60 * 1.8)
diff = np.abs(a[row - 4:row + 5, 100:600] - b[row - 4:row + 5, 100:600]).sum()
assert diff > 0, "no change along the stroke"
assert (a[500:620] == b[500:620]).all(), "the frame changed away from the stroke"
PY
echo "lapse_test: the recording kept after No: $count frames of $size"

second=$scratch/second-lapse.png
gif=$scratch/second-lapse.gif
record "$second" 150
end_recording y
# The conversion's settings, then its file dialog.
settings=$(other_window 'Animated GIF Conversion')
[ -n "$settings" ] || fail "Yes showed no conversion settings"
xdotool windowfocus --sync "$settings" 2>/dev/null || true
xdotool key Return
sleep 0.5
answer_file_dialog 'Save As' "$gif"
for _ in $(seq 40); do
  [ -s "$gif" ] && break
  sleep 0.25
done
[ -s "$gif" ] || fail "Yes wrote no GIF at $gif"
"$gifsicle" --info "$gif" >"$scratch/gifsicle.txt" 2>&1 || fail "gifsicle could not read the GIF: $(cat "$scratch/gifsicle.txt")"
images=$(sed -n 's/.* \([0-9][0-9]*\) images\{0,1\}$/\1/p' "$scratch/gifsicle.txt" | head -n 1)
count2=$(frames_of "$second" "$scratch/second-frames")
[ "$images" = "$count2" ] || fail "the GIF holds ${images:-no} images for the recording's $count2 frames"
grep -q 'logical screen 720x720' "$scratch/gifsicle.txt" || fail "the GIF is not 720x720: $(head -n 2 "$scratch/gifsicle.txt")"
[ -s "$second" ] || fail "the conversion removed the animated PNG"
echo "lapse_test: Yes converted the recording to a GIF of $images images"

stop "$pid"
pid=''
echo "lapse_test: passed"
