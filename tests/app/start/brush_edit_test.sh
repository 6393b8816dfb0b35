#!/usr/bin/env bash
# The brush editor on a display of its own (Xvfb), as a new user meets it: a double
# click on the dock's first brush opens "Edit Brush", 40 typed as its width, a line
# dragged on the document. The saved PNG's line is as thick as the same drag replayed
# through the stroke road with the saved brush at size 40. The edit survives a kill
# a few seconds later (the lists are saved once the edits rest) and a restart: the
# editor shows 40 and BrushNew.xml holds it.
#   brush_edit_test.sh --program P --wm-delete W --probe STROKE_PROBE [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

probe=''
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --probe) probe=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
document_session brush_edit_test /usr/bin/xclip "${args[@]}"
[ -x "$probe" ] || fail "--probe is needed"

"$convert" -size 500x400 xc:white -depth 8 "PNG24:$scratch/white.png" || fail "ImageMagick wrote no PNG"
open_document "$scratch/white.png" 1270 790

away() { xdotool mousemove 1275 795; }
shot() {
  away
  sleep 0.3
  "$import" -window root "$scratch/$1.png"
}

origin=''
for _ in $(seq 80); do
  sleep 0.25
  shot opened
  origin=$(find_white_document "$scratch/opened.png") && break
done
[ -n "$origin" ] || fail "the white document is not shown at zoom 1"
read -r ox oy <<<"$origin"
# locate_first_row: the list scrolled to its top, then $rx $ry of its first row.
locate_first_row() {
  if [ -n "${rx:-}" ]; then
    xdotool mousemove $((rx + 60)) "$ry"
    sleep 0.2
    for _ in $(seq 20); do xdotool click 4; sleep 0.05; done
    sleep 0.3
  fi
  shot list
  local first
  first=$(find_list_square "$scratch/list.png" "$1" 48,48,48) || fail "no pen row in the brush list"
  read -r rx ry <<<"$first"
}
locate_first_row "$ox"
locate_first_row "$ox"
echo "brush_edit_test: canvas at $ox,$oy, first brush at $rx,$ry"
# restart: the program again on the same folders, its window where it was before.
restart() {
  start
  xdotool windowsize "$window" 1270 790 windowmove "$window" 0 0 2>/dev/null || true
  sleep 1
  locate_first_row "$ox"
}

# open_editor: a double click on the first row's name; sets $editor.
open_editor() {
  xdotool mousemove $((rx + 60)) "$ry"
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  editor=''
  for _ in $(seq 50); do
    editor=$(xdotool search --onlyvisible --name '^Edit Brush$' 2>/dev/null | head -n 1) || true
    [ -n "$editor" ] && break
    sleep 0.1
  done
  [ -n "$editor" ] || fail "a double click on the first brush opened no \"Edit Brush\""
  xdotool windowfocus --sync "$editor" 2>/dev/null || true
  sleep 0.5
}
# The editor opens with its name box focused: the width box is three fields on.
to_width() {
  xdotool key --clearmodifiers Tab Tab Tab
  sleep 0.2
}
# editor_width: the text of the editor's width box, through the clipboard.
editor_width() {
  to_width
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.3
  xclip -selection clipboard -o 2>/dev/null || true
}
# xml_size: attribute R (the size) of the first brush of BrushNew.xml.
xml_size() {
  local list
  list=$(find "$XDG_DATA_HOME" -name BrushNew.xml | head -n 1)
  [ -n "$list" ] || { echo none; return; }
  "$python" - "$list" <<'PY'
import sys
import xml.etree.ElementTree as ET
brush = ET.parse(sys.argv[1]).getroot().find('Brushes').find('Brush')
print(brush.get('R') if brush is not None else 'none')
PY
}

open_editor
to_width
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 60 40
sleep 0.3
"$import" -window "$editor" "$scratch/editor.png" || true
edited_at=$(date +%s)
# Return is the dialog's OK: it hides the editor and keeps the edit.
xdotool key --clearmodifiers Return
sleep 0.5
xdotool search --onlyvisible --name '^Edit Brush$' >/dev/null 2>&1 && fail "OK left the editor open"

y=200
xdotool mousemove $((ox + 100)) $((oy + y))
sleep 0.2
xdotool mousedown 1
for step in $(seq 1 30); do
  xdotool mousemove $((ox + 100 + step * 10)) $((oy + y))
  sleep 0.02
done
xdotool mouseup 1
sleep 0.5
shot stroke

save_png "$scratch/saved.png"
marked=$("$python" - "$scratch/saved.png" <<'PY'
import sys
import numpy as np
from PIL import Image
s = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
print(int((s[:, 250] < 250).any(axis=1).sum()))
PY
)

# The lists are written a few seconds after the last edit, long before any shutdown.
while [ $(($(date +%s) - edited_at)) -lt 5 ]; do sleep 0.5; done
size=$(xml_size)
[ "$size" = "40" ] || fail "5 s after the edit BrushNew.xml holds size $size, not 40"
list=$(find "$XDG_DATA_HOME" -name BrushNew.xml | head -n 1)
read -r probe_size replayed <<<"$("$probe" "$list" 500 400 "$y" 100 400 250)" ||
  fail "the stroke probe did not run"
echo "brush_edit_test: saved line $marked rows, replayed at size $probe_size $replayed rows"
[ "$probe_size" = "40" ] || fail "the saved first brush has size $probe_size"
[ "$replayed" -ge 36 ] || fail "the replayed line is only $replayed rows thick"
[ $((marked - replayed)) -le 1 ] && [ $((replayed - marked)) -le 1 ] ||
  fail "the drawn line is $marked rows thick, the replayed one $replayed"

# Killed without a chance to save: the edit is already in the file.
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=''
restart
shot restarted-after-kill
open_editor
shown=$(editor_width)
[ "$shown" = "40" ] || fail "after the kill the editor shows width \"$shown\", not 40"
"$import" -window "$editor" "$scratch/editor-after-kill.png" || true
xdotool key --clearmodifiers Escape
sleep 0.3
close

restart
open_editor
shown=$(editor_width)
[ "$shown" = "40" ] || fail "after a restart the editor shows width \"$shown\", not 40"
[ "$(xml_size)" = "40" ] || fail "after a restart BrushNew.xml holds size $(xml_size)"
xdotool key --clearmodifiers Escape
sleep 0.3
close
echo "brush_edit_test: passed"
