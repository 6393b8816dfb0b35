#!/usr/bin/env bash
# The animation exports as a new user meets them, on a display of its own (Xvfb): the
# program starts with a three-frame package on its command line, and the File menu's
# keys lead through the file dialog and the settings dialog to an animated GIF, once
# with "Infinite Loop" on and once with it off, and to an APNG. Judged from outside:
# gifsicle finds three images, their delays and a looping block only where the loop
# was asked for; the GIF's frames, coalesced by ImageMagick, are the frames the package
# shows flattened over white; apngdis takes the APNG apart into the same three frames.
# Where the File menu offers the MP4 export, a 24-frame 301 x 201 package goes out as
# MP4 too, and ffprobe must find 24 H.264 frames of 300 x 200 in yuv420p. Save As and
# Save As (Specify Date) given names without an extension write documents with it; the
# JPEG and Base64 exports given a ".png" name write under their own extension added.
#   export_road_test.sh --program P --wm-delete W --maker M [--keep DIR]
# --maker: the helper that writes the packages and the frames they show.
# --keep: the screenshots and files are copied there for a look afterwards.
set -euo pipefail
source "$(dirname "$0")/session.sh"

program='' wm_delete='' maker='' keep=''
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --wm-delete) wm_delete=$2; shift 2 ;;
    --maker) maker=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "export_road_test: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$program" ] && [ -x "$wm_delete" ] && [ -x "$maker" ] || {
  echo "export_road_test: --program, --wm-delete and --maker are needed" >&2
  exit 2
}
python=/usr/bin/python3
convert=/usr/bin/convert-im6.q16
identify=/usr/bin/identify-im6.q16
import=/usr/bin/import-im6.q16
gifsicle=/usr/bin/gifsicle
apngdis=/usr/bin/apngdis
need_tools export_road_test "$python" "$convert" "$identify" "$import" "$gifsicle" "$apngdis" /usr/bin/xdotool /usr/bin/Xvfb /usr/bin/prlimit
need_python_imaging export_road_test

scratch=$(mktemp -d)
pid='' server=''
cleanup() {
  if [ -n "$keep" ]; then
    rm -rf "$keep"
    mkdir -p "$keep"
    cp -r "$scratch/out" "$scratch"/*.png "$scratch"/*.log "$scratch"/*.txt "$keep/" 2>/dev/null || true
  fi
  stop "$pid"
  stop "$server"
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "export_road_test: FAILED: $*" >&2
  [ -n "${DISPLAY:-}" ] && "$import" -window root "$scratch/failed.png" 2>/dev/null
  [ -f "$scratch/program.log" ] && tail -n 40 "$scratch/program.log" >&2
  exit 1
}

start_display "$scratch"
use_home "$scratch"
# Qt's own file dialog, whatever desktop the machine would otherwise suggest.
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
docs=$scratch/docs out=$scratch/out
mkdir -p "$docs" "$out"

frames=$("$maker" "$docs/three.qvp" "$scratch/want" 3 120 80) || fail "the three-frame package could not be made"
[ "$frames" = 3 ] || fail "the package shows $frames frames, not 3"

shot() {
  xdotool mousemove 1270 790
  sleep 0.3
  "$import" -window root "$scratch/$1.png"
}

key() {
  xdotool key --clearmodifiers "$@"
  sleep 0.3
}

# The visible window whose name matches $1, waited for up to $2 tenths of a second.
find_window() {
  local found=''
  for _ in $(seq "$2"); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -v "^$window\$" | head -n 1) || true
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}

# The File menu opened by its key with the first entry active; Down $1 times.
file_menu_entry() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  key alt+f
  for _ in $(seq "$1"); do key Down; done
}

# The File menu's entries a keyboard reaches (disabled ones are passed over), from the
# first: New, Open (New via Clipboard is disabled, as the fresh display's clipboard
# holds no picture), Open Recent File, Open Recent Folder, Open As a New Layer, Open the
# Auto Backup Folder, Save, Save As, Save As (Specify Date), Export, the CMYK, ICO and
# Base64 exports, then the animated GIF, the APNG and, when offered, the MP4 export.
gif_entry=13 apng_entry=14 mp4_entry=15

# Gives the focus to the window named $1 (an extended regular expression), which must
# appear within 5 s; else fails with $2.
focus_window() {
  local found
  found=$(find_window "$1" 50)
  [ -n "$found" ] || fail "$2"
  xdotool windowfocus --sync "$found" 2>/dev/null || true
  sleep 0.3
}

# Types path $2 into the file dialog named $1 and confirms it.
answer_file_dialog() {
  focus_window "$1" "no file dialog named \"$1\""
  key ctrl+a
  xdotool type --delay 10 "$2"
  key Return
}

# The settings dialog named $1, which follows the file dialog of File > $2.
focus_settings() {
  focus_window "^$1\$" "File > $2 showed no settings dialog"
}

# Waits up to 30 s for the export at $1 and for the program to be idle again.
wait_written() {
  for _ in $(seq 300); do
    [ -s "$1" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended while exporting $1"
    sleep 0.1
  done
  [ -s "$1" ] || fail "no file at $1"
  sleep 0.5
}

# File > Export Animation (Animated GIF) to $1; $2 "on" or "off": the Infinite Loop box
# as it is to be left. The box opens as the last export of this run left it.
export_gif() {
  local path=$1 loop=$2
  file_menu_entry "$gif_entry"
  key Return
  answer_file_dialog 'Export Image \(Animated GIF\)' "$path"
  focus_settings 'Animated GIF Settings' 'Export Animation (Animated GIF)'
  # The rate box has the focus; the loop box is next.
  if [ "$loop" != "$gif_loop" ]; then
    key Tab
    key space
    gif_loop=$loop
  fi
  shot "gif-settings-loop-$loop"
  key Return
  wait_written "$path"
}

# The GIF at $1 against the wanted frames: three images, delays of 8, 16 and 24
# hundredths (1, 2 and 3 units at 12 fps), a loop block exactly when $2 is "on", and
# each coalesced frame exactly the frame over white (a few colours: nothing to dither).
check_gif() {
  local path=$1 loop=$2 name info
  name=$(basename "$path" .gif)
  info=$("$gifsicle" --info "$path") || fail "gifsicle cannot read $path"
  echo "$info" >"$scratch/$name-info.txt"
  grep -q "^\* .* 3 images$" <<<"$info" || fail "$name: gifsicle does not find 3 images: $info"
  local delays
  delays=$(grep -o 'delay [0-9.]*s' <<<"$info" | tr '\n' ' ')
  [ "$delays" = "delay 0.08s delay 0.16s delay 0.24s " ] || fail "$name: the delays are $delays"
  if [ "$loop" = on ]; then
    grep -q 'loop forever' <<<"$info" || fail "$name: Infinite Loop was on, but the GIF does not loop: $info"
  else
    ! grep -q 'loop' <<<"$info" || fail "$name: Infinite Loop was off, but the GIF loops: $info"
  fi
  "$convert" "$path" -coalesce "PNG24:$out/$name-%d.png" || fail "ImageMagick cannot coalesce $path"
  compare_frames "$out/$name-%d.png" 3 0 || fail "$name: the GIF's frames are not the package's frames"
  echo "export_road_test: $name: 3 images, delays 8 16 24, loop $loop, frames as rendered"
}

# Frames printf($1, k) for k < $2 against the wanted frame-k.png, within $3 levels.
compare_frames() {
  "$python" - "$1" "$2" "$3" "$scratch/want" <<'PY'
import sys
import numpy as np
from PIL import Image
pattern, count, tolerance, want = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
ok = True
previous = None
for k in range(count):
    got = np.asarray(Image.open(pattern % k).convert('RGB')).astype(np.int16)
    ref = np.asarray(Image.open('%s/frame-%d.png' % (want, k)).convert('RGB')).astype(np.int16)
    if got.shape != ref.shape:
        print('frame %d is %s, not %s' % (k, got.shape, ref.shape), file=sys.stderr)
        ok = False
        continue
    diff = np.abs(got - ref).max(axis=2)
    if diff.max() > tolerance:
        y, x = np.unravel_index(int(diff.argmax()), diff.shape)
        print('frame %d: %d pixels off, worst %d at %d,%d: %s, not %s' % (
            k, int((diff > tolerance).sum()), int(diff.max()), x, y, got[y, x], ref[y, x]), file=sys.stderr)
        ok = False
    # The frames must differ from each other, or a stuck frame would pass.
    if previous is not None and (previous == ref).all():
        print('wanted frames %d and %d are the same' % (k - 1, k), file=sys.stderr)
        ok = False
    previous = ref
sys.exit(0 if ok else 1)
PY
}

start "$docs/three.qvp"
xdotool windowsize "$window" 1200 760 windowmove "$window" 0 0 2>/dev/null || true
sleep 0.5
shot opened

gif_loop=on
export_gif "$out/looping.gif" on
check_gif "$out/looping.gif" on
export_gif "$out/once.gif" off
check_gif "$out/once.gif" off

# File > Export Animation (APNG), the settings as they open: over white, endless. The
# name typed ends in ".apng", another name of the type offered: it stays as typed.
file_menu_entry "$apng_entry"
key Return
answer_file_dialog 'Export Image \(APNG\)' "$out/frames.apng"
focus_settings 'APNG Settings' 'Export Animation (APNG)'
key Return
wait_written "$out/frames.apng"
[ ! -e "$out/frames.apng.png" ] || fail "the APNG typed as frames.apng was written as frames.apng.png"
mkdir -p "$out/apng"
cp "$out/frames.apng" "$out/apng/frames.png"
(cd "$out/apng" && "$apngdis" frames.png apngframe >"$scratch/apngdis.log" 2>&1) ||
  fail "apngdis cannot take the APNG apart: $(cat "$scratch/apngdis.log")"
parts=$(find "$out/apng" -name 'apngframe*.png' | wc -l)
[ "$parts" = 3 ] || fail "apngdis finds $parts frames in the APNG, not 3"
for k in 0 1 2; do
  mv "$out/apng/apngframe$(printf '%d' $((k + 1))).png" "$out/apng/frame-$k.png" 2>/dev/null ||
    mv "$out/apng/apngframe$(printf '%02d' $((k + 1))).png" "$out/apng/frame-$k.png" ||
    fail "apngdis named its frames otherwise: $(ls "$out/apng")"
done
compare_frames "$out/apng/frame-%d.png" 3 0 || fail "the APNG's frames are not the package's frames"
echo "export_road_test: APNG: apngdis finds 3 frames, as rendered"
shot exported

# File > Save As with a name typed without an extension, and File > Save As (Specify
# Date) with the dated name it offers (which has none): each is written as a document
# under the filter's extension, in the folder of the last save.
file_menu_entry 7
key Return
answer_file_dialog '^Save Image$' "$out/typed name"
wait_written "$out/typed name.qvp"
magic=$(head -c 8 "$docs/three.qvp" | od -An -tx1)
[ "$(head -c 8 "$out/typed name.qvp" | od -An -tx1)" = "$magic" ] ||
  fail "Save As wrote no document at \"typed name.qvp\": $(ls "$out")"
file_menu_entry 8
key Return
focus_window '^Save Image$' "File > Save As (Specify Date) showed no file dialog"
key Return
dated=''
for _ in $(seq 300); do
  dated=$(find "$out" -maxdepth 1 -name '20[0-9][0-9]-[0-9][0-9]-[0-9][0-9]_[0-9]*.qvp' | head -n 1)
  [ -n "$dated" ] && break
  sleep 0.1
done
[ -n "$dated" ] || fail "Save As (Specify Date) wrote no dated document: $(ls "$out")"
sleep 0.5
[ "$(head -c 8 "$dated" | od -An -tx1)" = "$magic" ] || fail "the dated copy $dated is no document"
echo "export_road_test: Save As: \"typed name\" and the offered dated name saved as .qvp documents"

# File > Export as JPEG to a name typed "photo.png", and File > Export as Base64/PNG to
# "text.png": those writers write their own type whatever the name says, so the name
# takes the type's extension and no file is named for a type it is not.
file_menu_entry 9
key Return
focus_settings 'Export Settings' 'Export'
# The format box has the focus on its first entry; JPEG is the third.
key Down
key Down
key Return
answer_file_dialog '^Export Image$' "$out/photo.png"
wait_written "$out/photo.png.jpg"
[ ! -e "$out/photo.png" ] || fail "Export as JPEG wrote a file named photo.png: $(file -b "$out/photo.png")"
[ "$("$identify" -format %m "$out/photo.png.jpg")" = JPEG ] ||
  fail "photo.png.jpg is no JPEG: $("$identify" "$out/photo.png.jpg" 2>&1)"
file_menu_entry 12
key Return
answer_file_dialog 'Base64 PNG' "$out/text.png"
wait_written "$out/text.png.txt"
[ ! -e "$out/text.png" ] || fail "Export as Base64/PNG wrote a text file named text.png"
"$python" - "$out/text.png.txt" <<'PY' || fail "text.png.txt holds no Base64 of a PNG"
import base64, sys
data = base64.b64decode(open(sys.argv[1], 'rb').read(), validate=True)
sys.exit(0 if data.startswith(b'\x89PNG\r\n\x1a\n') else 1)
PY
echo "export_road_test: Export: \"photo.png\" as JPEG and \"text.png\" as Base64 written as photo.png.jpg and text.png.txt"

# The MP4 entry follows the APNG one when an encoder with H.264 was found; otherwise
# the keys land on the Time-lapse submenu and no file dialog appears. (Window names
# match without regard to case.)
mp4_dialog_name='MP4|Export Image'
file_menu_entry "$mp4_entry"
key Return
mp4_dialog=$(find_window "$mp4_dialog_name" 30)
if [ -z "$mp4_dialog" ]; then
  key Escape
  key Escape
  echo "export_road_test: the File menu offers no MP4 export here; the MP4 step is skipped"
else
  key Escape
  sleep 0.5
  close
  frames=$("$maker" "$docs/video.qvp" "$scratch/want-video" 24 301 201 single) || fail "the video package could not be made"
  [ "$frames" = 24 ] || fail "the video package shows $frames frames, not 24"
  start "$docs/video.qvp"
  file_menu_entry "$mp4_entry"
  key Return
  answer_file_dialog "$mp4_dialog_name" "$out/video.mp4"
  focus_settings 'MP4 Settings' 'Export Animation (MP4)'
  key Return
  for _ in $(seq 600); do
    [ -s "$out/video.mp4" ] && break
    sleep 0.1
  done
  wait_written "$out/video.mp4"
  probe=$(/usr/bin/ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=codec_name,pix_fmt,width,height,nb_read_frames -of default=noprint_wrappers=1 \
    "$out/video.mp4") || fail "ffprobe cannot read the MP4"
  echo "$probe" >"$scratch/mp4-probe.txt"
  for want in codec_name=h264 pix_fmt=yuv420p width=300 height=200 nb_read_frames=24; do
    grep -qx "$want" <<<"$probe" || fail "the MP4 is not $want: $probe"
  done
  echo "export_road_test: MP4: 24 H.264 frames of 300 x 200 in yuv420p"
fi

close

# Under a file-size limit (prlimit's, as ulimit -f sets it) below the gradient list, a
# list changed in the session (a gradient added in the editor) cannot be written: the
# close tells it in a box, the program then ends with 0, not killed by the limit's
# signal, and the list of the last close stays as it was. An unchanged list is not
# written at all, so that another instance's edits of the file stay.
grads=$XDG_DATA_HOME/MistHeron/MistHeron/grad.xml
limit=102400
[ "$(stat -c %s "$grads")" -gt "$limit" ] || fail "the gradient list is too small for the limit: $(stat -c %s "$grads")"
grads_sum=$(md5sum <"$grads")
# prlimit execs the program, so start and close see its own process.
unlimited=$program
program=/usr/bin/prlimit
start --fsize="$limit" -- "$unlimited"
program=$unlimited
# Color > Edit Gradients, the menu's last entry; "Add a Gradient" lies under the list at
# the editor's bottom left once the editor has a known size.
xdotool windowfocus --sync "$window" 2>/dev/null || true
key alt+c
key Up
key Return
editor=$(find_window '^Gradient Edit$' 40)
[ -n "$editor" ] || fail "Color > Edit Gradients showed no editor"
xdotool windowsize "$editor" 522 569 windowmove "$editor" 339 95 2>/dev/null || true
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove $((X + 18)) $((Y + HEIGHT - 23))
sleep 0.2
xdotool click 1
sleep 0.6
xdotool windowfocus --sync "$editor" 2>/dev/null || true
key Escape
before=$(visible_windows)
"$wm_delete" "$window" || fail "the close request could not be sent"
told=$(new_window "$before")
[ -n "$told" ] || fail "the close did not tell that the gradient list was not written"
# The box has the keyboard: Return answers it, and the close goes on.
answer() { xdotool key Return 2>/dev/null || true; }
ended_within 100 "the program still runs 10 s after the close request" answer
grep -q "grad.xml: not written" "$scratch/program.log" || fail "the failed gradient list write was not logged"
[ "$(md5sum <"$grads")" = "$grads_sum" ] || fail "the gradient list changed under the file-size limit"
echo "export_road_test: under a file-size limit the close tells of the list it could not write and ends with 0"
echo "export_road_test: the road passed"
