#!/usr/bin/env bash
# Starts the program once per interface language on a display of its own (Xvfb), each
# time with fresh per-user folders whose Language.ini chooses the language, opens the File
# menu with a click on the menu bar (Alt+F when the click opens nothing), and keeps a
# screenshot of the whole screen per language for a person to judge the texts by.
#   language_screens_test.sh --program P --wm-delete W --out FOLDER
# FOLDER receives file-menu-<index>-<code>.png for the Language.ini indexes 2 to 14.
set -euo pipefail
source "$(dirname "$0")/session.sh"

program='' wm_delete='' out=''
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --wm-delete) wm_delete=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "language_screens: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$program" ] && [ -x "$wm_delete" ] && [ -n "$out" ] || {
  echo "language_screens: --program, --wm-delete and --out are needed" >&2
  exit 2
}

fail() {
  echo "language_screens: FAILED: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
pid='' server=''
cleanup() {
  stop "$pid"
  stop "$server"
  rm -rf "$scratch"
}
trap cleanup EXIT

start_display "$scratch"
mkdir -p "$out"

visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }

# The Language.ini indexes 2 to 14 are the languages 1 to 13.
codes=(ja zh_Hans zh_Hant ko pt es de fr ru hi bn pl ja-hiragana)
for index in $(seq 2 14); do
  code=${codes[index - 2]}
  home=$scratch/$index
  use_home "$home"
  mkdir -p "$XDG_DATA_HOME/MistHeron/MistHeron"
  printf '[language]\nindex=%d\n' "$index" >"$XDG_DATA_HOME/MistHeron/MistHeron/Language.ini"

  "$program" >"$home/program.log" 2>&1 &
  pid=$!
  window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
  if [ -z "$window" ]; then
    cat "$home/program.log" >&2
    fail "language $index ($code): no visible main window within 15 s"
  fi
  sleep 1.5
  kill -0 "$pid" 2>/dev/null || { cat "$home/program.log" >&2; fail "language $index ($code): the program ended"; }

  # The menu bar's first title sits at the window's top left corner (no window manager here).
  before=$(visible_windows)
  xdotool mousemove --window "$window" 20 10 click 1
  opened=0
  for _ in $(seq 20); do
    [ "$(visible_windows)" -gt "$before" ] && { opened=1; break; }
    sleep 0.1
  done
  if [ "$opened" -eq 0 ]; then
    xdotool windowfocus --sync "$window" key --clearmodifiers alt+f || true
    for _ in $(seq 20); do
      [ "$(visible_windows)" -gt "$before" ] && { opened=1; break; }
      sleep 0.1
    done
  fi
  [ "$opened" -eq 1 ] || fail "language $index ($code): the File menu did not open"
  sleep 0.5
  shot=$out/file-menu-$index-$code.png
  import-im6.q16 -window root "$shot" || fail "language $index ($code): no screenshot"
  [ -s "$shot" ] || fail "language $index ($code): the screenshot is empty"

  xdotool key Escape || true
  "$wm_delete" "$window" || fail "language $index ($code): the close request could not be sent"
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { cat "$home/program.log" >&2; fail "language $index ($code): still running 5 s after the close request"; }
  status=0
  wait "$pid" || status=$?
  pid=''
  [ "$status" -eq 0 ] || { cat "$home/program.log" >&2; fail "language $index ($code): exit code $status"; }
  echo "language_screens: $index ($code): $shot"
done
