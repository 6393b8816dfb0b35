#!/usr/bin/env bash
# A user's road through a document, on a display of its own (Xvfb): the program starts
# with a layered PSD on its command line, a stroke is dragged across the canvas with the
# mouse, and File > Save As (menu keys, the path typed into the file dialog) saves it as
# a package and as a PSD. Judged from outside: at zoom 1 the canvas on the screen equals
# the saved package's composite pixel for pixel, and psd-tools reads the saved PSD's
# layers and the same composite. A close request then ends the program with code 0.
#   canvas_road_test.sh --program P --wm-delete W --composite C [--keep DIR]
# --keep: the screenshots and files are copied there for a look afterwards.
set -euo pipefail
source "$(dirname "$0")/session.sh"

program='' wm_delete='' composite='' keep=''
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --wm-delete) wm_delete=$2; shift 2 ;;
    --composite) composite=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "canvas_road_test: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$program" ] && [ -x "$wm_delete" ] && [ -x "$composite" ] || {
  echo "canvas_road_test: --program, --wm-delete and --composite are needed" >&2
  exit 2
}
python=/usr/bin/python3
convert=/usr/bin/convert-im6.q16
compare=/usr/bin/compare-im6.q16
import=/usr/bin/import-im6.q16
need_tools canvas_road_test "$python" "$convert" "$compare" "$import" /usr/bin/xdotool /usr/bin/Xvfb
"$python" -c 'import psd_tools, numpy, PIL' 2>/dev/null || {
  echo "canvas_road_test: python3-psd-tools is not installed" >&2
  exit 2
}

scratch=$(mktemp -d)
pid='' server=''
cleanup() {
  if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp -r "$scratch/docs" "$scratch"/*.png "$scratch/program.log" "$keep/" 2>/dev/null || true
  fi
  stop "$pid"
  stop "$server"
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "canvas_road_test: FAILED: $*" >&2
  [ -n "${DISPLAY:-}" ] && "$import" -window root "$scratch/failed.png" 2>/dev/null
  [ -f "$scratch/program.log" ] && tail -n 40 "$scratch/program.log" >&2
  exit 1
}

start_display "$scratch"
use_home "$scratch"
mkdir -p "$scratch/docs"
# Qt's own file dialog, whatever desktop the machine would otherwise suggest.
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP

# The document: an opaque blue ground and a red rectangle above it, as two layers; the
# file's first image is the flattened picture, as PSD writers put it; 8 bits a channel.
docs=$scratch/docs
"$convert" -size 240x160 xc:'#2040c0' \
  \( -size 240x160 xc:none -fill '#e01010' -draw 'rectangle 30,20 150,100' \) \
  \( -clone 0,1 -background none -flatten \) -insert 0 -depth 8 "$docs/layered.psd" ||
  fail "ImageMagick could not write the layered PSD"
"$convert" "$docs/layered.psd[0]" -alpha off "$scratch/before.png"

"$program" "$docs/layered.psd" >"$scratch/program.log" 2>&1 &
pid=$!
window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
[ -n "$window" ] || fail "no visible main window within 15 s"
xdotool windowsize "$window" 1200 760 windowmove "$window" 0 0 2>/dev/null || true
# No window manager runs here: the program keeps the focus only where it is given.
# Past the start-up tick, which opens the document.
origin=''
for _ in $(seq 40); do
  sleep 0.25
  xdotool mousemove 1270 790
  "$import" -window root "$scratch/opened.png"
  origin=$(locate_picture "$scratch/opened.png" "$scratch/before.png") && break
done
[ -n "$origin" ] || fail "the opened document is not shown at zoom 1 anywhere on the screen"
read -r ox oy <<<"$origin"
echo "canvas_road_test: canvas at $ox,$oy"

# A stroke from left to right across the middle, through both layers' colours.
drag_stroke $((ox + 20)) $((oy + 60))
sleep 0.5

save_as() {
  local path=$1
  file_save_as "$window" "$path"
  for _ in $(seq 100); do
    [ -s "$path" ] && break
    sleep 0.1
  done
  [ -s "$path" ] || fail "Save As did not write $path"
  sleep 0.5
}
save_as "$docs/painted.qvp"
save_as "$docs/painted.psd"

xdotool mousemove 1270 790
sleep 0.5
"$import" -window root "$scratch/screen.png"
"$composite" "$docs/painted.qvp" "$scratch/composite.png" >"$scratch/composite.txt" ||
  fail "the saved package could not be read back"
read -r cw ch layers <"$scratch/composite.txt"
[ "$cw" = 240 ] && [ "$ch" = 160 ] || fail "the saved package is ${cw}x$ch, not 240x160"
[ "$layers" -ge 2 ] || fail "the saved package has $layers layers"
"$convert" "$scratch/screen.png" -crop "${cw}x${ch}+${ox}+${oy}" +repage -alpha off "$scratch/canvas.png"
"$convert" "$scratch/composite.png" -alpha off "$scratch/composite-rgb.png"
ae=$("$compare" -metric AE "$scratch/canvas.png" "$scratch/composite-rgb.png" null: 2>&1 || true)
[ "$ae" = 0 ] || fail "the canvas on the screen differs from the saved package's composite in $ae pixels"
stroke=$("$compare" -metric AE "$scratch/before.png" "$scratch/composite-rgb.png" null: 2>&1 || true)
[ "$stroke" != 0 ] || fail "the stroke left no mark in the saved package"
echo "canvas_road_test: screen equals the package's composite; the stroke changed $stroke pixels"

"$python" - "$docs/painted.psd" "$scratch/composite-rgb.png" <<'PY' || fail "psd-tools does not read the saved PSD as the package"
import sys
import numpy as np
from PIL import Image
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
layers = list(psd.descendants())
if len(layers) < 2:
    sys.exit("the PSD has %d layers" % len(layers))
if (psd.width, psd.height) != (240, 160):
    sys.exit("the PSD is %dx%d" % (psd.width, psd.height))
want = np.asarray(Image.open(sys.argv[2]).convert('RGB')).astype(np.int16)
for label, image in (("stored composite", psd.topil()), ("layers composed", psd.composite(force=True))):
    got = np.asarray(image.convert('RGB')).astype(np.int16)
    bad = int((np.abs(got - want) > 1).any(axis=2).sum())
    if bad:
        sys.exit("%s differs from the package in %d pixels" % (label, bad))
print("canvas_road_test: psd-tools reads %d layers and the same composite" % len(layers))
PY

"$wm_delete" "$window" || fail "the close request could not be sent"
ended_within 50 "the program still runs 5 s after its window was asked to close"
echo "canvas_road_test: the road passed"
