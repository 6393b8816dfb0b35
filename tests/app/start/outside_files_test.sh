#!/usr/bin/env bash
# Files of other programs opened from the command line on a display of their own (Xvfb):
# a flat greyscale PSD without a colour profile shows its stored grey levels; a PNG of Python's imaging library whose text chunk is damaged is refused with a
# warning whose text can be seen beside its icon (not an icon and OK alone); an animated
# PNG whose later frames clear part of the picture, converted with the offered "Convert
# to Animated GIF File", Return through the dialogs and the path typed into the save
# dialog, gives a GIF whose frames, coalesced by ImageMagick, are the animated PNG's
# frames on white as Python's imaging library composes them.
#   outside_files_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

keep_files='*.png *.gif *.log'
document_session outside_files_test "" "$@"

# ---- a flat greyscale PSD without a profile ----
# Two bands of grey 124 and 192, no layer records, no colour profile: the canvas shows
# the stored levels, as it does for the same data with an alpha channel.
"$python" - "$scratch/grey.psd" <<'PY' || fail "no greyscale PSD"
import struct, sys
w, h = 400, 300
plane = bytes([124] * (w * h // 2) + [192] * (w * h // 2))
head = b'8BPS' + struct.pack('>H', 1) + bytes(6) + struct.pack('>HIIHH', 1, h, w, 8, 1)
open(sys.argv[1], 'wb').write(head + struct.pack('>III', 0, 0, 0) + struct.pack('>H', 0) + plane)
PY
"$program" -geometry 1200x760+0+0 "$scratch/grey.psd" >"$scratch/program0.log" 2>&1 &
pid=$!
window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
[ -n "$window" ] || fail "no visible main window within 15 s"
sleep 3
"$import" -window root "$scratch/grey.png"
counts=$("$python" - "$scratch/grey.png" <<'PY'
import sys
import numpy as np
from PIL import Image
a = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
print(*[int((a == v).all(axis=2).sum()) for v in (124, 192)])
PY
)
read -r dark light <<<"$counts"
# The document fits at 100 %: each band is 400 x 150 pixels of its level, not a
# checkerboard of which only every other square has it.
[ "$dark" -ge 60000 ] && [ "$light" -ge 60000 ] ||
  fail "the grey bands are not shown as stored ($dark pixels of 124, $light of 192)"
stop "$pid"
pid=''
echo "outside_files_test: the greyscale PSD shows its levels ($dark and $light pixels)"

# ---- a PNG that cannot be read ----
"$python" - "$scratch/crc.png" <<'PY' || fail "Python's imaging library wrote no PNG"
import sys
from PIL import Image, PngImagePlugin
info = PngImagePlugin.PngInfo()
info.add_text('Comment', 'made for the test')
Image.new('RGB', (40, 30), (20, 160, 60)).save(sys.argv[1], pnginfo=info)
b = bytearray(open(sys.argv[1], 'rb').read())
b[b.index(b'tEXt') + 6] ^= 0x20  # the text changed, its checksum not
open(sys.argv[1], 'wb').write(bytes(b))
PY
open_document "$scratch/crc.png" 1200 760
# The warning has no title; it is the one small untitled window.
box='' X=0 Y=0 WIDTH=0 HEIGHT=0
for _ in $(seq 100); do
  for w in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" -lt 900 ] && [ "$HEIGHT" -lt 400 ]; then box=$w; break; fi
  done
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no warning box for the damaged PNG"
sleep 0.5
"$import" -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$scratch/warning.png"
# The text stands right of the icon (48 pixels and its margins) and above the button row.
dark=$("$python" - "$scratch/warning.png" <<'PY'
import sys
import numpy as np
from PIL import Image
a = np.asarray(Image.open(sys.argv[1]).convert('L')).astype(int)
print(int((a[4:max(5, a.shape[0] - 44), 64:] < 110).sum()))
PY
)
[ "$dark" -gt 40 ] || fail "the warning box has no text ($dark dark pixels beside the icon)"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
stop "$pid"
pid=''
echo "outside_files_test: the damaged PNG's warning has text ($dark dark pixels)"

# ---- an animated PNG converted to GIF ----
"$python" "$(dirname "$0")/../../data/app/clearing_apng.py" "$scratch" ||
  fail "Python's imaging library wrote no animated PNG"
"$program" -geometry 1200x760+0+0 "$scratch/clears.png" >"$scratch/program2.log" 2>&1 &
pid=$!
window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
[ -n "$window" ] || fail "no visible main window within 15 s"
for title in "Loading APNG Files" "Animated GIF Conversion"; do
  dialog=$(other_window "$title")
  [ -n "$dialog" ] || fail "no \"$title\" dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.4
  xdotool key Return
  sleep 0.4
done
save=$(other_window 'Save')
[ -n "$save" ] || fail "no save dialog for the GIF"
type_path "$save" "$scratch/clears.gif"
for _ in $(seq 100); do
  [ -s "$scratch/clears.gif" ] && break
  sleep 0.2
done
[ -s "$scratch/clears.gif" ] || fail "the conversion wrote no GIF"
sleep 1
"$convert" "$scratch/clears.gif" -coalesce "$scratch/gif-%d.png" || fail "ImageMagick cannot read the GIF"
"$python" - "$scratch" <<'PY' || fail "the GIF's frames differ from the animated PNG's"
import sys
import numpy as np
from PIL import Image
d = sys.argv[1]
for k in range(5):
    gif = np.asarray(Image.open('%s/gif-%d.png' % (d, k)).convert('RGB')).astype(int)
    apng = np.asarray(Image.open('%s/apng-%d.png' % (d, k)).convert('RGB')).astype(int)
    differ = int((np.abs(gif - apng).max(axis=2) > 0).sum())
    if gif.shape != apng.shape or differ:
        print('frame %d: %d pixels differ' % (k, differ), file=sys.stderr)
        sys.exit(1)
PY
echo "outside_files_test: the GIF's five frames are the animated PNG's"
