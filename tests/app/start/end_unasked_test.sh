#!/usr/bin/env bash
# Work kept when the program is ended without being asked, on a display of its own
# (Xvfb): a document is opened and a stroke dragged across it, the autosave's waits at
# their settings (a minute: no pass has run yet). The program is then ended as a
# log-out does (SIGTERM), as a closed terminal does (SIGHUP), and by its display going
# away (the display server ended), each from a profile of its own. Each time the
# program ends as the signal or the lost display ends it, the autosave folder holds the
# document's package, and the next start asks whether to recover it: Yes shows the
# canvas with its stroke. Last, SIGTERM comes while the button is still held in the
# middle of the document's first stroke: the stroke drawn so far is kept and recovered.
#   end_unasked_test.sh --program P [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

keep_files='*.png */*.log *.log'
document_session end_unasked_test "" "$@"

picture=$scratch/picture.png
"$convert" -size 240x160 xc:'#2040c0' -fill '#e0c020' -draw 'rectangle 30,30 90,120' "$picture"

# The program's end after MODE, its exit status checked; sets ended.
end_program() {
  case $1 in
    term) kill -TERM "$pid" ;;
    hup) kill -HUP "$pid" ;;
    display) stop "$server"; server='' ;;
  esac
  local status=0
  for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$1: the program still runs 15 s after the end request"
  wait "$pid" || status=$?
  pid=''
  case $1 in
    term) [ "$status" -eq 143 ] || fail "term: ended with $status, not as SIGTERM ends a program" ;;
    hup) [ "$status" -eq 129 ] || fail "hup: ended with $status, not as SIGHUP ends a program" ;;
    display) [ "$status" -ne 0 ] || fail "display: the program ended with 0 when its display went" ;;
  esac
}

# drag_stroke's press and moves, the button held, every move drawn and shown.
hold_stroke() {
  press_stroke "$1" "$2"
  sleep 0.5
}

# kept_stroke SHOT HELD X Y PX PY: whether the canvas on screenshot SHOT at (X, Y) keeps
# every dark pixel of the stroke on HELD, the canvas taken while the button was held
# with the pointer at (PX, PY) on it. Around the pointer the held picture shows the
# brush's ring, and the stroke's end the lift may still draw out.
kept_stroke() {
  "$python" - "$@" <<'PY'
import sys
import numpy as np
from PIL import Image
shot = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(np.int32)
held = np.asarray(Image.open(sys.argv[2]).convert('RGB')).astype(np.int32)
x, y, px, py = (int(v) for v in sys.argv[3:7])
got = shot[y:y + held.shape[0], x:x + held.shape[1]]
dark = held.sum(axis=2) < 120
dark[max(py - 24, 0):py + 24, max(px - 24, 0):px + 24] = False
sys.exit(0 if got.shape == held.shape and dark.sum() > 200 and (got[dark].sum(axis=1) < 120).all() else 1)
PY
}

# round MODE [held]: the stroke ended before MODE's end, or still held at it.
round() {
  local mode=$1 held=${2:-} name=$1${2:+-$2}
  mkdir -p "$scratch/home-$name"
  use_home "$scratch/home-$name"
  local data=$XDG_DATA_HOME/MistHeron/MistHeron
  open_document "$picture" 1200 760
  local at ox oy
  at=$(wait_for_picture "$scratch/$name-open.png" "$picture") || fail "$name: the document is not shown at zoom 1"
  read -r ox oy <<<"$at"
  if [ -n "$held" ]; then
    hold_stroke $((ox + 20)) $((oy + 80))
    # Taken where the pointer is: moved with the button down, it would draw on.
    "$import" -window root "$scratch/$name-dragged.png"
  else
    drag_stroke $((ox + 20)) $((oy + 80))
    screen_shot "$name-dragged"
  fi
  "$convert" "$scratch/$name-dragged.png" -crop "240x160+${ox}+${oy}" +repage -alpha off "$scratch/$name-canvas.png"
  cmp -s <("$convert" "$scratch/$name-canvas.png" rgb:-) <("$convert" "$picture" -alpha off rgb:-) &&
    fail "$name: the stroke did not reach the canvas"
  [ -z "$(find "$data/autosave" -name auto_save.qvp 2>/dev/null)" ] ||
    fail "$name: an autosave pass ran before the end; the waits are a minute"
  mv "$scratch/program.log" "$scratch/home-$name/program-ended.log"
  end_program "$mode"
  # The button the ended program held goes up, or the next start would find it down.
  if [ -n "$held" ]; then xdotool mouseup 1; fi
  [ -n "$(find "$data/autosave" -name auto_save.qvp 2>/dev/null)" ] ||
    fail "$name: the autosave folder holds no package of the document after the end"
  if [ "$mode" = display ]; then start_display "$scratch/home-$name"; fi
  "$program" -geometry 1200x760+0+0 >"$scratch/home-$name/program-restart.log" 2>&1 &
  pid=$!
  window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
  [ -n "$window" ] || fail "$name: no visible main window at the restart"
  local box
  box=$(recovery_question "$window") || fail "$name: the restart asked nothing about the document within 15 s"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  sleep 0.3
  xdotool key Return
  if [ -n "$held" ]; then
    local kept=''
    for _ in $(seq 40); do
      sleep 0.25
      screen_shot "$name-recovered"
      kept_stroke "$scratch/$name-recovered.png" "$scratch/$name-canvas.png" "$ox" "$oy" 220 80 && {
        kept=1
        break
      }
    done
    [ -n "$kept" ] || fail "$name: Yes did not show the document with the stroke drawn so far"
  else
    wait_for_picture "$scratch/$name-recovered.png" "$scratch/$name-canvas.png" >/dev/null ||
      fail "$name: Yes did not show the document with its stroke"
  fi
  stop "$pid"
  pid=''
  echo "end_unasked_test: $name: the stroke was kept and recovered"
}

round term
round hup
round display
round term held
echo "end_unasked_test: passed"
