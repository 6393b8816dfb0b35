#!/usr/bin/env bash
# Deleting a brush as a user does, on a display of its own: a first start writes the
# default brush list; the bitmap brush "Flower" is made the active one in BrushNew.xml;
# the second start deletes it through Brush > Remove... by the menu keys, its question
# kept as a screenshot and answered OK. After a restart BrushNew.xml (read with
# ElementTree) lists the earlier names without "Flower", and its tip picture is gone
# from the brush bitmap folder while the other brushes' pictures stay.
#   brush_delete_test.sh --program P --wm-delete W [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

session_args brush_delete_test "$@"
python=/usr/bin/python3
import=/usr/bin/import-im6.q16
need_tools brush_delete_test "$python" "$import" /usr/bin/xdotool /usr/bin/Xvfb

scratch=$(mktemp -d)
pid='' server=''
fail() {
  echo "brush_delete_test: FAILED: $*" >&2
  [ -n "${DISPLAY:-}" ] && "$import" -window root "$scratch/failed.png" 2>/dev/null
  [ -f "$scratch/program.log" ] && tail -n 40 "$scratch/program.log" >&2
  exit 1
}
cleanup() {
  if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$scratch"/*.png "$keep/" 2>/dev/null || true
  fi
  stop "$pid"
  stop "$server"
  rm -rf "$scratch"
}
trap cleanup EXIT

start_display "$scratch"
use_home "$scratch"
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
data=$XDG_DATA_HOME/MistHeron/MistHeron
list=$data/BrushNew.xml
bitmaps=$data/brush_bitmap

# names: the brush names of the list, one a line; active NAME: that brush made active.
names() {
  "$python" - "$list" <<'PY'
import sys
import xml.etree.ElementTree as ET
for b in ET.parse(sys.argv[1]).getroot().find('Brushes'):
    print(b.get('name'))
PY
}
activate() {
  "$python" - "$list" "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET
tree = ET.parse(sys.argv[1])
root = tree.getroot()
names = [b.get('name') for b in root.find('Brushes')]
if names.count(sys.argv[2]) != 1:
    sys.exit('%s is not one brush of the list' % sys.argv[2])
brush = root.find('Brushes')[names.index(sys.argv[2])]
root.find('Active').set('index', str(names.index(sys.argv[2])))
tree.write(sys.argv[1], encoding='UTF-8', xml_declaration=True)
print(brush.get('file'))
PY
}

start
close
[ -f "$list" ] || fail "the first start wrote no BrushNew.xml"
names >"$scratch/before.txt" || fail "BrushNew.xml does not parse"
tip=$(activate Flower) || fail "the default list has no single Flower brush"
[ -n "$tip" ] && [ -f "$bitmaps/$tip" ] || fail "the Flower brush's tip '$tip' is not in the brush bitmap folder"
others=$(ls "$bitmaps" | grep -v -x -F "$tip" | wc -l)
[ "$others" -gt 0 ] || fail "no other brush pictures to keep"
echo "brush_delete_test: $(wc -l <"$scratch/before.txt") brushes, Flower active with tip $tip"

start
# Brush > Remove...: the Color menu by its key, one menu to the right, and from the
# top up past Open Brush Edit Dialog, Brush Script Editor, Import and Export (the hidden
# list-display entry and the base point, off for this brush, are skipped).
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+c
sleep 0.5
xdotool key --clearmodifiers Right
sleep 0.5
for _ in 1 2 3 4 5; do
  xdotool key --clearmodifiers Up
  sleep 0.2
done
"$import" -window root "$scratch/menu.png"
xdotool key --clearmodifiers Return
question=''
for _ in $(seq 40); do
  question=$(xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -v "^$window\$" |
    while read -r w; do
      geometry=$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ { print $2 }')
      # The question box: a small top-level window of its own.
      [ -n "$geometry" ] && [ "${geometry%x*}" -gt 150 ] && [ "${geometry%x*}" -lt 700 ] && echo "$w"
    done | tail -n 1) || true
  [ -n "$question" ] && break
  sleep 0.25
done
[ -n "$question" ] || fail "Brush > Remove... asked nothing"
sleep 0.5
"$import" -window root "$scratch/question.png"
kill -0 "$pid" 2>/dev/null || fail "the program ended while asking"
xdotool windowfocus --sync "$question" 2>/dev/null || true
xdotool key --clearmodifiers Return
for _ in $(seq 40); do
  xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -q -x "$question" || break
  sleep 0.25
done
sleep 0.5
names >"$scratch/deleted.txt" || fail "BrushNew.xml does not parse after the delete"
close

start
close
names >"$scratch/after.txt" || fail "BrushNew.xml does not parse after the restart"
grep -v -x -F Flower "$scratch/before.txt" >"$scratch/want.txt"
diff "$scratch/want.txt" "$scratch/after.txt" >&2 ||
  fail "after the restart the list is not the earlier one without Flower"
[ ! -e "$bitmaps/$tip" ] || fail "the deleted brush's tip $tip is still in the brush bitmap folder"
[ "$(ls "$bitmaps" | wc -l)" -eq "$others" ] || fail "other brush pictures went with the deleted brush"
echo "brush_delete_test: passed"
