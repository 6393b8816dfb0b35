#!/usr/bin/env bash
# Where nothing on the desktop opens a folder or a page (no file manager, no browser: the
# program is started with a PATH that holds no launcher), Help > Official Website and
# Help > Open Config Folder, chosen from the menu with the keyboard (the first entry of
# Help, and the last, a step up from the first), each show a box over the main window
# whose text names the address or the folder, and that text can be copied: dragged over
# with the mouse, it is the selection xclip reads back.
#   no_opener_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

document_session no_opener_test /usr/bin/xclip "$@"
data=$XDG_DATA_HOME/MistHeron/MistHeron
mkdir -p "$data"
site=https://service.example/
printf '[web]\nserviceRoot=%s\n' "$site" >"$data/Config.ini"
# Command, the keys that choose it in the Help menu, and what the box must name.
commands=(
  "HelpOfficial Home $site"
  "HelpConfig Up $data/"
)

mkdir -p "$scratch/bin"
unset BROWSER DEFAULT_BROWSER DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
# The program alone sees the empty PATH; the test's own tools keep theirs.
printf '#!/usr/bin/env bash\nPATH=%q exec %q "$@"\n' "$scratch/bin" "$program" >"$scratch/no-launcher"
chmod +x "$scratch/no-launcher"
program=$scratch/no-launcher start -geometry 1200x760+0+0

for row in "${commands[@]}"; do
  read -r id entry place <<<"$row"
  before=$(visible_windows)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.3
  xdotool key --clearmodifiers alt+h
  sleep 0.5
  xdotool key --clearmodifiers "$entry" Return
  box=$(new_window "$before")
  [ -n "$box" ] || fail "$id showed nothing where no launcher opens $place"
  sleep 0.5
  "$import" -window root "$scratch/$id.png" || true
  read -r bx by bw bh <<<"$(geometry "$box")"
  printf '' | xclip -selection primary
  # From the start of the text (right of the box's icon) to below its last line.
  xdotool mousemove $((bx + 64)) $((by + 20)) mousedown 1 mousemove $((bx + bw / 2)) $((by + bh / 3)) \
    mousemove $((bx + bw - 8)) $((by + bh / 2)) mouseup 1
  sleep 0.5
  copied=$(xclip -selection primary -o 2>/dev/null || true)
  "$import" -window root "$scratch/$id-selected.png" || true
  grep -qF -- "$place" <<<"$copied" || fail "the box of $id does not give $place to copy (copied: $copied)"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  window_gone "$box" || fail "the box of $id did not close"
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
done
echo "no_opener_test: passed"
