#!/usr/bin/env bash
# The start-up benchmark: the time from starting the program to its main window being
# mapped, against a bare Qt program showing the same window (bench/startup_bare_window),
# both on one private display, in turn, a warm-up round and then ROUNDS counted rounds;
# then the program's resident memory once it has settled. Goals: at most 1.5 times the
# bare window's time, at most 150 MB resident.
#   bench/startup.sh [BUILD] [ROUNDS]    BUILD: a tree built with MH_BENCH=ON (build/release)
# MH_STARTUP_LANGUAGE=N starts the program in the interface language of Language.ini's
# index N (2 Japanese ... 14; 1 English without translation), as a user who chose it.
# Each program keeps its own scratch per-user folders over the rounds, as a user's
# second and later starts do.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
rounds=${2:-9}
program=$build/app/mistheron
bare=$build/bench/startup_bare_window
round=$build/bench/startup_round
for f in "$program" "$bare" "$round"; do
  [ -x "$f" ] || { echo "startup.sh: $f is missing; build $build with -DMH_BENCH=ON" >&2; exit 2; }
done
[[ $rounds =~ ^[1-9][0-9]?$ ]] || { echo "startup.sh: ROUNDS is 1 to 99" >&2; exit 2; }
language=${MH_STARTUP_LANGUAGE:-}
[[ -z $language || $language =~ ^([0-9]|1[0-4])$ ]] || {
  echo "startup.sh: MH_STARTUP_LANGUAGE is a Language.ini index, 0 to 14" >&2
  exit 2
}

if [ -z "${MH_STARTUP_DISPLAY:-}" ]; then
  exec env MH_STARTUP_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build" "$rounds"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=xcb
title='MistHeron (64bit)'

# measure NAME EXECUTABLE SETTLE_MS FIELD: one start in NAME's own per-user folders;
# prints FIELD (map_ms or rss_kb) of that start, or shows why the start failed.
measure() {
  local home=$scratch/$1 out
  mkdir -p "$home"/{data,config,cache,tmp}
  if [ -n "$language" ]; then
    mkdir -p "$home/data/MistHeron/MistHeron"
    printf '[language]\nindex=%d\n' "$language" >"$home/data/MistHeron/MistHeron/Language.ini"
  fi
  [ -d "$home/runtime" ] || mkdir -m 700 "$home/runtime"
  if ! out=$(XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
    XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/tmp "$round" "$title" "$3" 15000 "$2" 2>&1); then
    echo "startup.sh: $1: $out" >&2
    return 1
  fi
  sed -n "s/.*$4=\([0-9.-]*\).*/\1/p" <<<"$out"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { printf '(min %s, max %s)' "$(sort -g "$1" | head -1)" "$(sort -g "$1" | tail -1)"; }

measure mistheron "$program" 0 map_ms >/dev/null
measure bare "$bare" 0 map_ms >/dev/null
times=$scratch/times
mkdir "$times"
for i in $(seq "$rounds"); do
  a=$(measure mistheron "$program" 0 map_ms)
  b=$(measure bare "$bare" 0 map_ms)
  echo "$a" >>"$times/program"
  echo "$b" >>"$times/bare"
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f\n", a / b }' >>"$times/ratio"
  printf 'round %d: mistheron %s ms, bare window %s ms\n' "$i" "$a" "$b"
done
rss=$(measure mistheron "$program" 2000 rss_kb)
rss_bare=$(measure bare "$bare" 2000 rss_kb)

echo "---- start to mapped window, median of $rounds rounds${language:+, Language.ini index $language}"
printf 'mistheron:    %s ms %s\n' "$(median <"$times/program")" "$(spread "$times/program")"
printf 'bare window:  %s ms %s\n' "$(median <"$times/bare")" "$(spread "$times/bare")"
printf 'ratio:        %s (median of the rounds'"'"' ratios; goal at most 1.5)\n' "$(median <"$times/ratio")"
awk -v r="$rss" -v b="$rss_bare" 'BEGIN {
  printf "resident:     %.1f MB after 2 s (goal at most 150 MB; the bare window %.1f MB)\n", r / 1024, b / 1024 }'
