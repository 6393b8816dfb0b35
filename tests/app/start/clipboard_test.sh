#!/usr/bin/env bash
# The clipboard choice on a display of its own (Xvfb): a document whose current layer is
# a folder of two layers is copied in the program, then xclip puts a PNG on the system
# clipboard. File > New via Clipboard asks which clipboard to take; "OS Standard
# Clipboard" gives a canvas equal to the PNG (saved as PNG and compared pixel for pixel)
# and is offered first by the next question. A plain layer copied asks nothing: the
# system clipboard's image is taken.
#   clipboard_test.sh --program P --package F [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

program='' package='' keep=''
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --package) package=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "clipboard_test: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$program" ] || { echo "clipboard_test: --program is needed" >&2; exit 2; }
[ -x "$package" ] || { echo "clipboard_test: --package is needed" >&2; exit 2; }
convert=/usr/bin/convert-im6.q16
import=/usr/bin/import-im6.q16
need_tools clipboard_test "$convert" "$import" /usr/bin/xdotool /usr/bin/xclip /usr/bin/Xvfb

scratch=$(mktemp -d)
pid='' server='' holder=''
cleanup() {
  if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$scratch"/*.png "$scratch"/*.log "$keep/" 2>/dev/null || true
  fi
  stop "$holder"
  stop "$pid"
  stop "$server"
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "clipboard_test: FAILED: $*" >&2
  [ -n "${DISPLAY:-}" ] && "$import" -window root "$scratch/failed.png" 2>/dev/null
  [ -f "$scratch/program.log" ] && tail -n 40 "$scratch/program.log" >&2
  exit 1
}

start_display "$scratch"
use_home "$scratch"
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP

mkdir "$scratch/docs"
"$package" "$scratch/docs/folder.qvp" || fail "the folder package could not be written"
"$convert" -size 40x30 gradient:'#ff2000-#0030ff' -depth 8 "PNG24:$scratch/clip.png" ||
  fail "ImageMagick wrote no PNG"
"$convert" -size 24x20 gradient:'#20ff40-#ffe000' -depth 8 "PNG24:$scratch/clip2.png" ||
  fail "ImageMagick wrote no PNG"

"$program" "$scratch/docs/folder.qvp" >"$scratch/program.log" 2>&1 &
pid=$!
window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
[ -n "$window" ] || fail "no visible main window within 15 s"
xdotool windowsize "$window" 1200 760 windowmove "$window" 0 0 2>/dev/null || true
sleep 2

key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
  sleep 0.5
}
# xclip in the foreground owns the clipboard until it is stopped or another owner
# takes it.
offer() {
  stop "$holder"
  xclip -quiet -selection clipboard -t image/png -i "$1" >/dev/null 2>&1 &
  holder=$!
  sleep 0.5
  kill -0 "$holder" 2>/dev/null || fail "xclip did not keep the clipboard"
}
# Through the Edit menu, which enables its commands as it opens (reached from the File
# menu: Alt+E is taken).
copy_layer() {
  key alt+f
  key Right
  key c
}
new_via_clipboard() {
  key alt+f
  key v
}
# The question's window id, or nothing within $1 tenths of a second.
question() {
  local q=''
  for _ in $(seq "$1"); do
    q=$(xdotool search --onlyvisible --name '^Clipboard Selection$' 2>/dev/null | head -n 1) || true
    [ -n "$q" ] && break
    sleep 0.1
  done
  echo "$q"
}
answer() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  sleep 0.3
  shift
  [ $# -gt 0 ] && xdotool key "$@" && sleep 0.2
  xdotool key Return
  for _ in $(seq 40); do
    xdotool search --onlyvisible --name '^Clipboard Selection$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  sleep 1
}
pixels() { "$convert" "$1" -alpha off -depth 8 rgb:- | sha256sum | cut -d' ' -f1; }
size() { "$convert" "$1" -format '%wx%h' info:; }
same_picture() {
  [ "$(size "$1")" = "$(size "$2")" ] || fail "$3: $(basename "$1") is $(size "$1"), not $(size "$2")"
  [ "$(pixels "$1")" = "$(pixels "$2")" ] || fail "$3: $(basename "$1") differs from $(basename "$2")"
}

# The folder is the current layer: the copy holds it with its two layers.
copy_layer
offer "$scratch/clip.png"

new_via_clipboard
q=$(question 50)
[ -n "$q" ] || fail "New via Clipboard asked nothing with a folder copied and an image on the clipboard"
"$import" -window root "$scratch/question.png"
answer "$q" Down
save_png "$scratch/system.png"
same_picture "$scratch/system.png" "$scratch/clip.png" "OS Standard Clipboard"
echo "clipboard_test: the system clipboard gave a canvas equal to the PNG"

# Return alone takes what the question offers first: the last choice.
new_via_clipboard
q=$(question 50)
[ -n "$q" ] || fail "the second New via Clipboard asked nothing"
answer "$q"
save_png "$scratch/offered.png"
same_picture "$scratch/offered.png" "$scratch/clip.png" "the choice offered the second time"
echo "clipboard_test: the second question offered the system clipboard first"

# The new canvas holds one plain layer; copying it leaves no question.
copy_layer
offer "$scratch/clip2.png"
new_via_clipboard
q=$(question 20)
[ -z "$q" ] || fail "a plain layer copied still asked which clipboard"
sleep 1
save_png "$scratch/plain.png"
same_picture "$scratch/plain.png" "$scratch/clip2.png" "the system clipboard after a plain layer"
echo "clipboard_test: a plain layer asks nothing and the system image is taken"

stop "$holder"
holder=''
stop "$pid"
pid=''
echo "clipboard_test: passed"
