#!/usr/bin/env bash
# Starts the program on a display of its own (Xvfb), as a user would: its main window must
# map within 15 s, the program must still run past its start-up tick, and a window
# manager's close request must end it with exit code 0 within a few seconds.
# Before the start, the temporary folder holds what a killed process left behind
# (named with that process's id) beside a temporary of a process that still runs:
# the first must be gone after the start, the second kept.
#   window_test.sh --program P --wm-delete W --probe M --screenshot FILE [--open-package]
# --open-package: the program is started with a document package on its command line
# (written by the program's own writer); the package must be unchanged afterwards.
set -euo pipefail
source "$(dirname "$0")/session.sh"

program='' wm_delete='' probe='' screenshot='' open_package=0
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --wm-delete) wm_delete=$2; shift 2 ;;
    --probe) probe=$2; shift 2 ;;
    --screenshot) screenshot=$2; shift 2 ;;
    --open-package) open_package=1; shift ;;
    *) echo "window_test: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$program" ] && [ -x "$wm_delete" ] && [ -x "$probe" ] && [ -n "$screenshot" ] || {
  echo "window_test: --program, --wm-delete, --probe and --screenshot are needed" >&2
  exit 2
}

fail() {
  echo "window_test: FAILED: $*" >&2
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

use_home "$scratch"

# A process that has ended: its id names the litter of a killed save.
sh -c 'exit 0' &
dead=$!
wait "$dead"
if kill -0 "$dead" 2>/dev/null; then fail "process $dead still runs"; fi
stale_folder=$TMPDIR/mistheron-$dead-qvp-Ab12Cd
stale_file=$TMPDIR/mistheron-$dead-open-Xy34Zw.qvo
live_file=$TMPDIR/mistheron-$$-open-Kp56Qr.qvo
mkdir "$stale_folder"
echo part >"$stale_folder/part.qvo"
echo part >"$stale_file"
echo part >"$live_file"

args=()
if [ "$open_package" -eq 1 ]; then
  mkdir "$scratch/docs"
  package=$scratch/docs/start.qvp
  "$probe" save "$package" || fail "the package for the command line could not be written"
  before=$(sha256sum <"$package")
  args=("$package")
fi

"$program" "${args[@]}" >"$scratch/program.log" 2>&1 &
pid=$!

window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
if [ -z "$window" ]; then
  cat "$scratch/program.log" >&2
  fail "no visible window titled \"MistHeron (64bit)\" within 15 s"
fi

# Past the start-up tick (half a second after the first show), where a parked
# command-line document is opened.
sleep 1.5
if ! kill -0 "$pid" 2>/dev/null; then
  cat "$scratch/program.log" >&2
  fail "the program ended on its own after its window mapped"
fi
mkdir -p "$(dirname "$screenshot")"
import-im6.q16 -window root "$screenshot" || fail "no screenshot"

[ ! -e "$stale_folder" ] || fail "the stale temporary folder of process $dead is still there"
[ ! -e "$stale_file" ] || fail "the stale temporary file of process $dead is still there"
[ -e "$live_file" ] || fail "the temporary of a running process was removed"

"$wm_delete" "$window" || fail "the close request could not be sent"
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  cat "$scratch/program.log" >&2
  fail "the program still runs 5 s after its window was asked to close"
fi
status=0
wait "$pid" || status=$?
pid=''
if [ "$status" -ne 0 ]; then
  cat "$scratch/program.log" >&2
  fail "the program ended with exit code $status"
fi

if [ "$open_package" -eq 1 ]; then
  [ "$(sha256sum <"$package")" = "$before" ] || fail "the package on the command line was changed"
fi
echo "window_test: window $window mapped, closed with exit code 0"
