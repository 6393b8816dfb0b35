#!/usr/bin/env bash
# Menu commands on a display of its own (Xvfb): with a picture open, Select All and
# Duplicate by their keys, Flip Horizontally, Negative-Positive Inversion and Fill
# through the menus. Saved as PNG, the document is one colour; two undos and one redo
# by shortcut take back the fill and the inversion and bring the inversion back, and
# the PNG saved then equals ImageMagick's flopped and negated picture pixel for pixel.
#   commands_menu_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session commands_menu_test /usr/bin/compare-im6.q16 "$@"
compare=/usr/bin/compare-im6.q16

# A picture that no flip or inversion leaves as it was: a horizontal ramp over a
# vertical one, opaque.
"$convert" -size 160x240 gradient:'#10a040-#f03080' -rotate 90 \
  \( -size 240x160 gradient:'#2050e0-#e0e020' \) -compose blend -define compose:args=50 -composite \
  -alpha off -depth 8 "PNG24:$scratch/start.png" || fail "ImageMagick wrote no PNG"
"$convert" "$scratch/start.png" -flop -negate -depth 8 "PNG24:$scratch/twin.png"
open_document "$scratch/start.png" 1200 760
sleep 2

key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
  sleep 0.5
}
shot() {
  xdotool mousemove 1270 790
  sleep 0.3
  "$import" -window root "$scratch/$1.png"
}
# A menu of the menu bar by its key, then its entry by the arrow keys (counted over
# the entries that are shown and enabled) and Return.
menu() {
  local title=$1 downs=$2
  key "alt+$title"
  for _ in $(seq "$downs"); do key Down; done
  key Return
}

key ctrl+a
key ctrl+j
# Edit > Flip Horizontally.
key alt+e
key h
# Filter > Negative-Positive Inversion: the eighth entry, past the seven adjustments.
menu r 8
# Layer > Fill.
key alt+l
key f
sleep 0.5
shot filled
save_png "$scratch/filled.png"
fill=$("$convert" "$scratch/filled.png" -format '%k' info:)
[ "$fill" = 1 ] || fail "after Fill over the whole selection the saved picture holds $fill colours, not one"

key ctrl+z
key ctrl+z
key ctrl+shift+z
sleep 0.5
shot inverted
save_png "$scratch/inverted.png"
ae=$("$compare" -metric AE "$scratch/inverted.png" "$scratch/twin.png" null: 2>&1) || true
[ "$ae" = 0 ] || fail "the saved picture differs from the flopped and negated one in $ae pixels"
echo "commands_menu_test: passed"
