#!/usr/bin/env bash
# Work kept when the program is ended without being asked, on a display of its own
# (Xvfb): a document is opened and a stroke dragged across it, the autosave's waits at
# their settings (a minute: no pass has run yet). The program is then ended as a
# log-out does (SIGTERM), as a closed terminal does (SIGHUP), and by its display going
# away (the display server ended), each from a profile of its own. Each time the
# program ends as the signal or the lost display ends it, the autosave folder holds the
# document's package, and the next start asks whether to recover it: Yes shows the
# canvas with its stroke.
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

round() {
  local mode=$1
  mkdir -p "$scratch/home-$mode"
  use_home "$scratch/home-$mode"
  local data=$XDG_DATA_HOME/MistHeron/MistHeron
  open_document "$picture" 1200 760
  local at ox oy
  at=$(wait_for_picture "$scratch/$mode-open.png" "$picture") || fail "$mode: the document is not shown at zoom 1"
  read -r ox oy <<<"$at"
  drag_stroke $((ox + 20)) $((oy + 80))
  screen_shot "$mode-dragged"
  "$convert" "$scratch/$mode-dragged.png" -crop "240x160+${ox}+${oy}" +repage -alpha off "$scratch/$mode-canvas.png"
  cmp -s <("$convert" "$scratch/$mode-canvas.png" rgb:-) <("$convert" "$picture" -alpha off rgb:-) &&
    fail "$mode: the stroke did not reach the canvas"
  [ -z "$(find "$data/autosave" -name auto_save.qvp 2>/dev/null)" ] ||
    fail "$mode: an autosave pass ran before the end; the waits are a minute"
  mv "$scratch/program.log" "$scratch/home-$mode/program-ended.log"
  end_program "$mode"
  [ -n "$(find "$data/autosave" -name auto_save.qvp 2>/dev/null)" ] ||
    fail "$mode: the autosave folder holds no package of the document after the end"
  if [ "$mode" = display ]; then start_display "$scratch/home-$mode"; fi
  "$program" -geometry 1200x760+0+0 >"$scratch/home-$mode/program-restart.log" 2>&1 &
  pid=$!
  window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
  [ -n "$window" ] || fail "$mode: no visible main window at the restart"
  local box
  box=$(recovery_question "$window") || fail "$mode: the restart asked nothing about the document within 15 s"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  sleep 0.3
  xdotool key Return
  wait_for_picture "$scratch/$mode-recovered.png" "$scratch/$mode-canvas.png" >/dev/null ||
    fail "$mode: Yes did not show the document with its stroke"
  stop "$pid"
  pid=''
  echo "end_unasked_test: $mode: the stroke was kept and recovered"
}

round term
round hup
round display
echo "end_unasked_test: passed"
