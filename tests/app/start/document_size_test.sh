#!/usr/bin/env bash
# The canvas and image size dialogs on a display of their own (Xvfb), reached by the
# menu keys as a user would: a 1000 x 500 picture at 350 dpi opened from the command
# line; Edit > Canvas Size with the width's unit switched to "%" and 150 typed (1500 x
# 500); Edit > Image Size with both units switched to cm and 700 typed as the
# resolution, the lengths left as shown; Save As PSD. ImageMagick must read 3000 x 1000
# pixels at 700 dpi: the untouched lengths keep their size on paper exactly.
#   document_size_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session document_size_test "/usr/bin/identify-im6.q16" "$@"
identify=/usr/bin/identify-im6.q16

"$convert" -size 1000x500 gradient:'#20a0ff-#ff8010' -density 350 -units PixelsPerInch -depth 8 \
  "PNG24:$scratch/picture.png" || fail "ImageMagick wrote no PNG"
read -r pw ph pd < <("$identify" -units PixelsPerInch -format '%w %h %x\n' "$scratch/picture.png")
# A PNG holds pixels per metre: 350 dpi reads back as 349.99.
[ "$pw $ph $(printf '%.0f' "$pd")" = "1000 500 350" ] || fail "the picture is $pw x $ph at $pd dpi, not 1000 x 500 at 350"
open_document "$scratch/picture.png" 1200 760
sleep 2

key() {
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}
# Edit menu entry by its key. Alt+E is the eraser's key on the canvas: the Edit menu is
# reached from the File menu.
edit_entry() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  key alt+f
  key Right
  key "$1"
}
wait_dialog() {
  dialog=''
  for _ in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "no $1 dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.4
}
gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the $1 dialog did not close"
}

# Canvas Size: the width field has the focus; Tab reaches its unit, Down picks "%",
# Shift+Tab comes back with the text selected.
edit_entry s
wait_dialog "Canvas Size"
key Tab
key Down
key shift+Tab
xdotool type --delay 30 150
sleep 0.3
"$import" -window root "$scratch/canvas-size-dialog.png"
key Return
gone "Canvas Size"

# Image Size: each unit two entries down ("cm"), then the resolution.
edit_entry i
wait_dialog "Image Size"
key Tab
key Down Down
key Tab Tab
key Down Down
key Tab
key ctrl+a
xdotool type --delay 30 700
sleep 0.3
"$import" -window root "$scratch/image-size-dialog.png"
key Return
gone "Image Size"
sleep 1
xdotool mousemove 1190 750
"$import" -window root "$scratch/resized.png"

rm -f "$scratch/saved.psd"
file_save_as "$window" "$scratch/saved.psd"
for _ in $(seq 100); do
  [ -s "$scratch/saved.psd" ] && break
  sleep 0.2
done
[ -s "$scratch/saved.psd" ] || fail "Save As did not write the PSD"
sleep 1
read -r sw sh sd < <("$identify" -units PixelsPerInch -format '%w %h %x\n' "$scratch/saved.psd[0]")
[ "$sw $sh" = "3000 1000" ] || fail "the saved PSD is $sw x $sh, not 3000 x 1000"
[ "$(printf '%.0f' "$sd")" = 700 ] || fail "the saved PSD has $sd dpi, not 700"
echo "document_size_test: the saved PSD is 3000 x 1000 at 700 dpi"
