#!/usr/bin/env bash
# The selection's distance dialogs on a display of their own (Xvfb), answered by keys as
# a user answers them: with a grey picture open, Select > All, Select > Contract by 10,
# Select > Expand typed 50 and cancelled, then Select > Draw Selection Border on the
# boundary, 5 pixels, square corners. The document saved as PNG holds the foreground
# colour exactly in the band from the selection shrunk by 2 to the selection grown by 3
# and the grey everywhere else; after Undo it is the grey picture again.
#   selection_border_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session selection_border_test "" "$@"

"$convert" -size 120x80 xc:'#808080' -depth 8 "PNG24:$scratch/grey.png" || fail "ImageMagick wrote no PNG"
open_document "$scratch/grey.png" 1200 760
sleep 2

key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
  sleep 0.6
}
# Keys typed into the focused dialog.
dialog_keys() {
  xdotool key --clearmodifiers "$@"
  sleep 0.3
}

key alt+s a # Select > All
key alt+s c # Select > Contract: the distance has the focus, its text selected
wait_dialog Contract
xdotool type --delay 20 10
dialog_keys Return
sleep 0.5
key alt+s e # Select > Expand, typed and cancelled
wait_dialog Expand
xdotool type --delay 20 50
dialog_keys Escape
sleep 0.5
key ctrl+b # Select > Draw Selection Border (its B is shared): on the boundary at first
wait_dialog 'Draw Selection Border'
dialog_keys Tab ctrl+a
xdotool type --delay 20 5
dialog_keys Tab space # square corners
"$import" -window root "$scratch/border-dialog.png"
dialog_keys Return
sleep 1
xdotool mousemove 1190 750
"$import" -window root "$scratch/bordered-screen.png"

save_png "$scratch/bordered.png"
"$python" - "$scratch/bordered.png" <<'PY' || fail "the border is not the band from the selection shrunk by 2 to it grown by 3"
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
assert s.shape == (80, 120, 3), s.shape
band = np.zeros((80, 120), bool)
band[7:73, 7:113] = True   # the selection (10, 10)-(110, 70) grown by 3
band[12:68, 12:108] = False  # and shrunk by 2
grey = (s == 128).all(axis=2)
colour = s[band][0]
assert not (colour == 128).all(), "the band is grey"
assert (s[band] == colour).all(), "the band is not of one colour"
assert grey[~band].all(), "%d pixels outside the band changed" % (~grey[~band]).sum()
PY
key ctrl+z
save_png "$scratch/undone.png"
"$convert" "$scratch/undone.png" -alpha off -depth 8 "PNG24:$scratch/undone-rgb.png" ||
  fail "the saved PNG could not be read"
ae=$(/usr/bin/compare-im6.q16 -metric AE "$scratch/undone-rgb.png" "$scratch/grey.png" null: 2>&1) || true
[ "$ae" = 0 ] || fail "Undo left $ae pixels of the border"
echo "selection_border_test: passed"
