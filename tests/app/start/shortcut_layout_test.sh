#!/usr/bin/env bash
# A chord recorded in the shortcut editor while a Cyrillic layout is active, on a display
# of its own (Xvfb, layouts ru,us with ru active): the plain key marked К (R on the Latin
# layout) is taken as R, as the window's command keys read it, and saved as R; after a
# restart under the same layouts that key runs the command. The Ctrl chord of the same
# key shows as Ctrl + R too.
#   shortcut_layout_test.sh --program P --wm-delete W [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session shortcut_layout_test "/usr/bin/setxkbmap /usr/bin/xkbcomp" "$@"
[ -x "${wm_delete:-}" ] || fail "--wm-delete is needed"
data=$XDG_DATA_HOME/MistHeron/MistHeron
mkdir -p "$data"
# The editor's own command on a key that every layout types alike.
printf '[0]\nid=FileShortcut\nkey=F9\n' >"$data/Shortcut.ini"

# cyrillic: the layouts ru,us with ru active. Set while the program runs: the display
# server goes back to its own key map whenever its last client has left.
cyrillic() {
  setxkbmap -display "$DISPLAY" -layout ru,us || fail "the layouts could not be set"
  # grep -c reads the whole map: -q would end xkbcomp early, which pipefail counts.
  xkbcomp -xkb "$DISPLAY" - 2>/dev/null | grep -c Cyrillic_ka >/dev/null || fail "the Cyrillic layout did not take"
}

# The key marked К and R, by its X key code: xdotool given a key symbol may type it on
# a spare key code of its own, whose key carries no Latin letter.
ka=27

start -geometry 1200x760+0+0
cyrillic
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.3
before=$(visible_windows)
xdotool key F9
editor=$(new_window "$before")
[ -n "$editor" ] || fail "F9 opened no shortcut editor"
sleep 0.5
read -r ex ey _ <<<"$(geometry "$editor")"
# The File rows are shown first; the fourth, Open As a New Layer, has no key. Then Edit.
xdotool mousemove $((ex + 253)) $((ey + 132)) click 1
sleep 0.4
before=$(visible_windows)
xdotool mousemove $((ex + 636)) $((ey + 14)) click 1
input=$(new_window "$before")
[ -n "$input" ] || fail "Edit opened no window for the chord"
sleep 0.5
xdotool windowfocus --sync "$input" 2>/dev/null || true

# chord_line NAME: the screen shot as NAME and the chord window cut from it (the chord,
# whether it is free, and the OK button); same_line A B: whether two such cuts are alike,
# pixel for pixel. A chord typed under the Cyrillic layout is checked against the same
# chord typed under the Latin one.
read -r ix iy iw ih <<<"$(geometry "$input")"
chord_line() {
  "$import" -window root "$scratch/$1.png"
  "$convert" "$scratch/$1.png" -crop "${iw}x${ih}+${ix}+${iy}" +repage "$scratch/$1-line.png"
}
same_line() { [ "$("$compare" -metric AE "$scratch/$1-line.png" "$scratch/$2-line.png" null: 2>&1)" = 0 ]; }
compare=/usr/bin/compare-im6.q16
need_tools shortcut_layout_test "$compare"

xdotool key "$ka"
sleep 0.6
chord_line ka
xdotool key "ctrl+$ka"
sleep 0.6
chord_line ctrl-ka
setxkbmap -display "$DISPLAY" -layout us
xdotool key "$ka"
sleep 0.6
chord_line r
xdotool key "ctrl+$ka"
sleep 0.6
chord_line ctrl-r
cyrillic
same_line ctrl-ka ctrl-r || fail "Ctrl with the key marked К shows another chord than Ctrl+R"
same_line ka r || fail "the key marked К shows another chord than R"

# The plain key again, then OK in both windows: the program saves the chords and ends.
xdotool key "$ka"
sleep 0.6
xdotool mousemove $((ix + iw - 130)) $((iy + ih - 15)) click 1
window_gone "$input" || fail "OK left the chord window open"
read -r _ _ ew eh <<<"$(geometry "$editor")"
xdotool mousemove $((ex + ew - 128)) $((ey + eh - 14)) click 1
sleep 1
xdotool key Return
ended_within 100 "the program still runs 10 s after the chords were saved"
"$python" - "$data/Shortcut.ini" <<'PY' || fail "Shortcut.ini does not give Open As a New Layer the key R: $(cat "$data/Shortcut.ini")"
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.read(sys.argv[1])
rows = [c[s] for s in c.sections() if c[s].get('id') == 'FileOpenAsLayer']
sys.exit(0 if rows and rows[-1].get('key') == 'R' and
         all(rows[-1].get(m, 'false') == 'false' for m in ('ctrl', 'shift', 'alt')) else 1)
PY

# Restarted with a document under the same layouts, the key opens the file dialog of
# Open As a New Layer.
"$python" -c "from PIL import Image; Image.new('RGB', (200, 150), 'white').save('$scratch/white.png')"
start -geometry 1200x760+0+0 "$scratch/white.png"
cyrillic
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.3
before=$(visible_windows)
xdotool key "$ka"
opened=$(new_window "$before")
[ -n "$opened" ] || fail "after the restart the key marked К opened nothing"
"$import" -window root "$scratch/restarted.png"
xdotool key Escape
window_gone "$opened" || fail "Escape left the file dialog open"
close
echo "shortcut_layout_test: passed"
