#!/usr/bin/env bash
# The text tool on a display of its own (Xvfb): with a white 400 x 200 document open,
# the tool's key T and a click on the canvas open "Edit Text"; "Hello" is typed in the
# font the dialog starts with and OK clicked. The document saved as PSD holds a layer
# named "Hello" whose pixels start at the click, and the screen shows dark text there
# on white in the system's general font: its ink has the shape of "Hello" in DejaVu Sans.
#   text_tool_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

keep_files='*.png *.log *.psd'
document_session text_tool_test "" "$@"
"$python" -c 'import psd_tools' 2>/dev/null || { echo "$me: python3-psd-tools is not installed" >&2; exit 2; }

"$convert" -size 400x200 xc:white -depth 8 "PNG24:$scratch/white.png" || fail "ImageMagick wrote no PNG"
open_document "$scratch/white.png" 1200 760

shot() {
  xdotool mousemove 1270 790
  sleep 0.3
  "$import" -window root "$scratch/$1.png"
}
origin=''
for _ in $(seq 40); do
  sleep 0.25
  shot opened
  origin=$(locate_picture "$scratch/opened.png" "$scratch/white.png") && break
done
[ -n "$origin" ] || fail "the white document is not shown at zoom 1 anywhere on the screen"
read -r ox oy <<<"$origin"
echo "text_tool_test: canvas at $ox,$oy"

xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers t
sleep 0.4
cx=40 cy=30
xdotool mousemove $((ox + cx)) $((oy + cy))
sleep 0.2
xdotool click 1

dialog=''
for _ in $(seq 50); do
  dialog=$(xdotool search --onlyvisible --name '^Edit Text$' 2>/dev/null | head -n 1) || true
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "a click with the text tool showed no Edit Text dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool type --delay 30 Hello
sleep 1.5
shot dialog
# OK has no key of its own while the text edit keeps Return; it sits left of Cancel at
# the dialog's bottom right.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + WIDTH - 137)) $((Y + HEIGHT - 24))
sleep 0.2
xdotool click 1
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Edit Text$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Edit Text$' >/dev/null 2>&1 && fail "OK did not close the dialog"
sleep 0.5
shot accepted

save_as() {
  local path=$1
  file_save_as "$window" "$path"
  for _ in $(seq 20); do
    [ -s "$path" ] && break
    sleep 0.5
    # The question that follows (the text layer goes into the file as pixels; a box
    # without a title, which holds the focus) is answered OK.
    xdotool key Return
  done
  [ -s "$path" ] || fail "Save As did not write $path"
  sleep 0.5
}
save_as "$scratch/text.psd"

"$python" - "$scratch/text.psd" "$cx" "$cy" <<'PY' || fail "the saved PSD holds no text layer Hello at the click"
import sys
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
cx, cy = int(sys.argv[2]), int(sys.argv[3])
layers = [(l.name, l.bbox) for l in psd.descendants()]
print("text_tool_test: layers", layers)
named = [b for n, b in layers if n == "Hello"]
if len(named) != 1:
    sys.exit("no single layer named Hello")
left, top, right, bottom = named[0]
# The text image starts at the click; the file keeps the part that holds ink.
if not (cx <= left <= cx + 20 and cy <= top <= cy + 40) or right - left < 10 or bottom - top < 5:
    sys.exit("the Hello layer lies at %s" % (named[0],))
PY

"$python" - "$scratch/accepted.png" "$ox" "$oy" "$cx" "$cy" <<'PY' || fail "the screen shows no dark text at the click"
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('L')).astype(int)
ox, oy, cx, cy = (int(v) for v in sys.argv[2:6])
canvas = s[oy:oy + 200, ox:ox + 400]
dark = np.argwhere(canvas < 128)
if len(dark) < 20:
    sys.exit("only %d dark pixels on the canvas" % len(dark))
(y0, x0), (y1, x1) = dark.min(axis=0), dark.max(axis=0)
print("text_tool_test: dark text from %d,%d to %d,%d" % (x0, y0, x1, y1))
if x0 < cx or y0 < cy:
    sys.exit("dark pixels left of or above the click")
PY

# The font list may begin with a symbol or display family (brackets and integral signs
# at the letters' codes, or an odd serif): the text on the screen must have the shape of
# the same word in DejaVu Sans, the system's general Latin font that the set-up installs.
# Both inks, cut to their bounds, must agree in aspect and, on a coarse grid, correlate.
reference=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$reference" ] || fail "fonts-dejavu-core is not installed"
"$convert" -background white -fill black -font "$reference" -pointsize 80 label:Hello \
  "$scratch/reference.png" || fail "ImageMagick drew no reference text"
"$python" - "$scratch/accepted.png" "$ox" "$oy" "$scratch/reference.png" <<'PY' || fail "the text on the screen is not drawn as the letters of Hello"
import sys
import numpy as np
from PIL import Image
def ink(grey):
    dark = 255.0 - grey
    ys, xs = np.nonzero(dark > 127)
    if len(ys) < 20:
        sys.exit("no ink")
    return dark[ys.min():ys.max() + 1, xs.min():xs.max() + 1]
def grid(a):
    return np.asarray(Image.fromarray(a.astype(np.uint8)).resize((48, 12), Image.BOX)).astype(float).ravel()
s = np.asarray(Image.open(sys.argv[1]).convert('L')).astype(float)
ox, oy = int(sys.argv[2]), int(sys.argv[3])
shown = ink(s[oy:oy + 200, ox:ox + 400])
ref = ink(np.asarray(Image.open(sys.argv[4]).convert('L')).astype(float))
aspect = (shown.shape[1] / shown.shape[0]) / (ref.shape[1] / ref.shape[0])
r = np.corrcoef(grid(shown), grid(ref))[0, 1]
print("text_tool_test: ink %dx%d, aspect %.2f of the reference's, correlation %.2f"
      % (shown.shape[1], shown.shape[0], aspect, r))
if not (0.8 <= aspect <= 1.25 and r >= 0.5):
    sys.exit("unlike the reference")
PY
echo "text_tool_test: the text tool made the text layer Hello, drawn as letters"
