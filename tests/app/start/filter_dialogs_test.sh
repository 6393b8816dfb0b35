#!/usr/bin/env bash
# The filter dialogs on a display of their own (Xvfb), reached through the Filter menu
# by its keys as a user would, with a picture open: Posterization with 2 typed and OK
# gives, once saved as PNG, the picture with every channel at 0 below 127.5 and 255
# from there (ImageMagick's -fx), pixel for pixel; a posterization cancelled and one
# undone leave those pixels; the levels dialog is kept as a screenshot. With --gauss
# the Gaussian blur dialog is cancelled, then run with its first-opening radius (the
# saved PNG must equal what --twin writes for the same picture), then undone.
#   filter_dialogs_test.sh --program P [--keep DIR] [--gauss --twin T]
set -euo pipefail
source "$(dirname "$0")/session.sh"

gauss=0 twin=''
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --gauss) gauss=1; shift ;;
    --twin) twin=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
keep_files='*.png *.log'
document_session filter_dialogs_test "/usr/bin/compare-im6.q16" "${args[@]}"
compare=/usr/bin/compare-im6.q16

"$convert" -size 240x160 gradient:'#ff3000-#0040ff' -rotate 90 \
  -fill '#808080' -draw 'rectangle 0,20 39,79' -depth 8 "PNG24:$scratch/picture.png" ||
  fail "ImageMagick wrote no PNG"
"$convert" "$scratch/picture.png" -channel RGB -fx 'u*255 >= 127.5 ? 1 : 0' +channel -depth 8 \
  "PNG24:$scratch/expected.png" || fail "ImageMagick did not posterize the picture"
open_document "$scratch/picture.png" 1200 760
sleep 2

key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
  sleep 0.6
}
# The entry of the Filter menu that many places below the first one shown.
filter_entry() {
  key alt+r
  for _ in $(seq "$1"); do key Down; done
  key Return
}
# The dialog named $1, waited for; its id in $dialog.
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
# Posterization with steps $1 typed, closed by key $2 (Return: OK, Escape: Cancel).
posterize() {
  filter_entry 4
  wait_dialog Posterization
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$1"
  sleep 0.4
  xdotool key --clearmodifiers "$2"
  sleep 1
}
# Saves the document as $1.png and compares it with $2; fails with message $3.
saved_equals() {
  save_png "$scratch/$1.png"
  "$convert" "$scratch/$1.png" -alpha off -depth 8 "PNG24:$scratch/$1-rgb.png" ||
    fail "the saved PNG $1 could not be read"
  local ae
  ae=$("$compare" -metric AE "$scratch/$1-rgb.png" "$2" null: 2>&1) || true
  [ "$ae" = 0 ] || fail "$3 ($ae pixels differ)"
}

# Filter > Levels: the first entry; its dialog, with the picture's histogram, kept as
# a screenshot, then cancelled.
filter_entry 0
wait_dialog Levels
"$import" -window root "$scratch/levels-dialog.png"
xdotool key --clearmodifiers Escape
sleep 1
saved_equals after-levels "$scratch/picture.png" "a cancelled levels dialog changed the document"

posterize 2 Return
saved_equals posterized "$scratch/expected.png" "Posterization with 2 steps is not the picture thresholded"
posterize 3 Escape
saved_equals cancelled "$scratch/expected.png" "a cancelled posterization changed the document"
posterize 3 Return
key ctrl+z
saved_equals undone "$scratch/expected.png" "an undone posterization left its pixels"


if [ "$gauss" = 1 ]; then
  [ -x "$twin" ] || fail "--gauss needs --twin"
  "$twin" "$scratch/expected.png" "$scratch/gauss-expected.png" gauss 3.94375 ||
    fail "the twin did not blur the picture"
  "$convert" "$scratch/gauss-expected.png" -alpha off -depth 8 "PNG24:$scratch/gauss-expected-rgb.png"
  # Filter > Gaussian Blur: the thirteenth entry shown. Cancelled first, then OK with
  # the first opening's radius, then undone.
  filter_entry 12
  wait_dialog 'Gaussian Blur'
  xdotool key --clearmodifiers Escape
  sleep 1
  saved_equals gauss-cancelled "$scratch/expected.png" "a cancelled Gaussian blur changed the document"
  filter_entry 12
  wait_dialog 'Gaussian Blur'
  xdotool key --clearmodifiers Return
  sleep 2
  saved_equals gauss "$scratch/gauss-expected-rgb.png" "the Gaussian blur is not the twin's"
  key ctrl+z
  saved_equals gauss-undone "$scratch/expected.png" "an undone Gaussian blur left its pixels"
fi
echo "filter_dialogs_test: passed"
