#!/usr/bin/env bash
# Every dialog of the program in Japanese and in French beside the English one, on a
# display of its own (Xvfb): the front end's test program shows each and keeps a
# screenshot of it (DialogShots.*); each translated shot must differ from the English one
# (ImageMagick's compare, counting the differing pixels) and must not be one flat colour
# (identify's colour count).
#   dialog_screens_test.sh --tests heronapp_tests --allow LIST --out FOLDER
# FOLDER receives <dialog>-en.png, <dialog>-ja.png and <dialog>-fr.png for each dialog
# that dialogs.txt there lists. LIST (tests/data/i18n/dialog_shots.txt) names the shots
# that may equal English: "<dialog> <code>... same|blank".
set -euo pipefail
source "$(dirname "$0")/session.sh"

me=dialog_screens
tests='' out='' allow=''
while [ $# -gt 0 ]; do
  case $1 in
    --tests) tests=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --allow) allow=$2; shift 2 ;;
    *) echo "$me: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$tests" ] && [ -n "$out" ] && [ -f "$allow" ] || {
  echo "$me: --tests, --allow and --out are needed" >&2
  exit 2
}
compare=/usr/bin/compare-im6.q16
identify=/usr/bin/identify-im6.q16
need_tools "$me" "$compare" "$identify" /usr/bin/import-im6.q16 /usr/bin/Xvfb

fail() {
  echo "$me: FAILED: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
server=''
cleanup() {
  stop "$server"
  rm -rf "$scratch"
}
trap cleanup EXIT

# Large enough for the largest dialog at its own size.
screen=1600x1200
start_display "$scratch"
use_home "$scratch/home"
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
rm -rf "$out"
mkdir -p "$out"

status=0
MH_DIALOG_SHOTS=$out "$tests" --gtest_filter='DialogShots.*' >"$scratch/tests.log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q '\[  SKIPPED \]' "$scratch/tests.log"; then
  tail -n 60 "$scratch/tests.log" >&2
  fail "the screenshot program ended with $status or skipped its test"
fi
[ -s "$out/dialogs.txt" ] || fail "the screenshot program listed no dialog"

# allowed NAME CODE: the kind the list gives that shot (same, blank), else nothing.
allowed() {
  awk -v name="$1" -v code="$2" '
    { sub(/#.*/, "") }
    $1 == name { for (i = 2; i < NF; ++i) if ($i == code) { print $NF; exit } }' "$allow"
}

failures=()
count=0
while IFS= read -r name; do
  [ -n "$name" ] || continue
  count=$((count + 1))
  english=$out/$name-en.png
  if [ ! -s "$english" ]; then
    failures+=("$name: no English shot")
    continue
  fi
  for code in ja fr; do
    shot=$out/$name-$code.png
    if [ ! -s "$shot" ]; then
      failures+=("$name ($code): no shot")
      continue
    fi
    kind=$(allowed "$name" "$code")
    # A shot sized unlike the English one differs already (compare refuses to weigh
    # it); otherwise compare writes the count of differing pixels to stderr and ends
    # with 1 when there are any, 0 when none, 2 when it cannot compare.
    size_en=$("$identify" -format '%wx%h' "$english" 2>/dev/null) || size_en=''
    size=$("$identify" -format '%wx%h' "$shot" 2>/dev/null) || size=''
    if [ -n "$size" ] && [ "$size" != "$size_en" ]; then
      echo "$me: $name ($code): $size against English $size_en"
      [ -z "$kind" ] || failures+=("$name ($code): differs from English, yet the list allows it to equal English")
    else
      result=0
      pixels=$("$compare" -metric AE "$english" "$shot" null: 2>&1) || result=$?
      case $result in
        0) [ -n "$kind" ] || failures+=("$name ($code): the same as the English shot") ;;
        1)
          echo "$me: $name ($code): $pixels pixels differ from English"
          # The list stays true: a face that gained texts of its own leaves it.
          [ -z "$kind" ] || failures+=("$name ($code): differs from English, yet the list allows it to equal English")
          ;;
        *) failures+=("$name ($code): compare failed: $pixels") ;;
      esac
    fi
    colours=$("$identify" -format '%k' "$shot" 2>/dev/null) || colours=''
    [[ $colours =~ ^[0-9]+$ ]] || { failures+=("$name ($code): identify could not read the shot"); continue; }
    [ "$colours" -gt 1 ] || [ "$kind" = blank ] || failures+=("$name ($code): one flat colour")
  done
done <"$out/dialogs.txt"

[ "$count" -gt 0 ] || fail "dialogs.txt names no dialog"
if [ "${#failures[@]}" -gt 0 ]; then
  for failure in "${failures[@]}"; do echo "$me: FAILED: $failure" >&2; done
  exit 1
fi
echo "$me: $count dialogs, each in Japanese and French unlike English"
