#!/usr/bin/env bash
# Another program takes the clipboard and then stops answering (on a display of its own,
# Xvfb). The program asks the new owner what it holds once, as the change is told: the
# owner must see one request, not one for every image type the program could read, each
# of which held the window until its time-out. Once the owner has been asked, the window
# answers a ping while that owner still holds the clipboard.
#   clipboard_silent_test.sh --program P --owner O [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"

owner='' holder=''
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --owner) owner=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
document_session clipboard_silent_test "" "${args[@]}"
[ -x "$owner" ] || fail "--owner is needed"

"$program" >"$scratch/program.log" 2>&1 &
pid=$!
window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
[ -n "$window" ] || fail "no visible main window within 15 s"
# Past the start's first tick, from which the clipboard's changes are followed.
sleep 2
"$owner" ping "$window" || fail "the window did not answer a ping before the owner came"

"$owner" hold >"$scratch/owner.log" 2>&1 &
holder=$!
for _ in $(seq 50); do
  grep -q '^owner$' "$scratch/owner.log" && break
  kill -0 "$holder" 2>/dev/null || fail "the silent owner ended: $(cat "$scratch/owner.log")"
  sleep 0.1
done
grep -q '^owner$' "$scratch/owner.log" || fail "the silent owner never held the clipboard"

# The answer comes when the program has done asking the owner.
"$owner" ping "$window" || fail "the window did not answer a ping with the silent owner"
kill -0 "$pid" 2>/dev/null || fail "the program ended with the silent owner"
requests=$(grep -c '^request$' "$scratch/owner.log" || true)
echo "clipboard_silent_test: the silent owner was asked $requests time(s)"
[ "$requests" -ge 1 ] || fail "the program never asked the new owner what it holds"
[ "$requests" -le 1 ] || fail "the program asked the silent owner $requests times for one change"
"$import" -window root "$scratch/answered.png"

stop "$holder"
holder=''
stop "$pid"
pid=''
echo "clipboard_silent_test: passed"
