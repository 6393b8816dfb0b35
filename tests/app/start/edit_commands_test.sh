#!/usr/bin/env bash
# The Edit, Select, Filter and Layer menus on a display of its own (Xvfb), reached by
# their keys as a user would: with a picture open, Select > All, Layer > Duplicate, Edit >
# Flip Horizontally, Filter > Negative-Positive Inversion and Layer > Fill; then Undo,
# Redo and Undo again by their shortcuts. The fill is taken back, the flip and the
# inversion stay: the document saved as PNG equals the picture flipped left to right and
# inverted (ImageMagick's -flop -negate), pixel for pixel.
#   edit_commands_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session edit_commands_test "/usr/bin/compare-im6.q16" "$@"
compare=/usr/bin/compare-im6.q16

# Left and right differ everywhere: a gradient with a black block at the left edge.
"$convert" -size 240x160 gradient:'#ff3000-#0040ff' -rotate 90 \
  -fill black -draw 'rectangle 0,20 39,79' -depth 8 "PNG24:$scratch/picture.png" ||
  fail "ImageMagick wrote no PNG"
"$convert" "$scratch/picture.png" -flop -negate -depth 8 "PNG24:$scratch/expected.png" ||
  fail "ImageMagick did not flip and invert the picture"
open_document "$scratch/picture.png" 1200 760
sleep 2

key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
  sleep 0.6
}
# A menu by its accelerator, then one of its entries by its own.
menu() {
  key "alt+$1"
  key "$2"
}
shot() {
  xdotool mousemove 1190 750
  sleep 0.3
  "$import" -window root "$scratch/$1.png"
}

menu s a # Select > All
menu l c # Layer > Duplicate
# Alt+E is the eraser's key on the canvas: the Edit menu is reached from the File menu.
key alt+f
key Right
key h # Edit > Flip Horizontally
# Filter > Negative-Positive Inversion: the seventh entry shown, past the six
# adjustments (the menu opens on the first).
key alt+r
for _ in $(seq 6); do key Down; done
key Return
menu l f # Layer > Fill
shot filled
key ctrl+z
key ctrl+shift+z
key ctrl+z
shot final

# Save As PNG; the question that two layers are flattened, and the PNG options, are
# answered with Return.
rm -f "$scratch/saved.png"
file_save_as "$window" "$scratch/saved.png"
for _ in $(seq 40); do
  [ -s "$scratch/saved.png" ] && break
  sleep 0.4
  xdotool key Return
done
[ -s "$scratch/saved.png" ] || fail "Save As did not write the PNG"
sleep 0.5
"$convert" "$scratch/saved.png" -alpha off -depth 8 "PNG24:$scratch/saved-rgb.png" ||
  fail "the saved PNG could not be read"
ae=$("$compare" -metric AE "$scratch/saved-rgb.png" "$scratch/expected.png" null: 2>&1) || true
[ "$ae" = 0 ] || fail "the saved document differs from the flipped and inverted picture in $ae pixels"
# The fill did happen before it was taken back: while it covered the canvas the block of
# the picture, white once inverted (40 x 60), was not on the screen, at the end at least
# half of it is (the selection's border and the panels' pictures take some).
whites() { "$convert" "$1" -fill black +opaque white -fill white -opaque white -format '%[fx:int(mean*w*h+0.5)]' info:; }
filled_white=$(whites "$scratch/filled.png") final_white=$(whites "$scratch/final.png")
[ $((final_white - filled_white)) -ge 1200 ] ||
  fail "the fill did not cover the picture on the screen ($filled_white white pixels, then $final_white)"
echo "edit_commands_test: passed"
