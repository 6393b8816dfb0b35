#!/usr/bin/env bash
# The canvas cursors and the bars as a user sees them, on a display of its own (Xvfb),
# right-handed and left-handed (Config.ini's env/rightHanded): the program starts on an
# opaque red 400 x 300 PNG; the brush, eraser, bucket and eyedropper are chosen from the
# Tool menu with the pointer resting over the canvas, and the screen is taken with the
# pointer drawn in (ffmpeg's X11 grab). Then every tool of the Tool menu in turn,
# each shot showing the tool bar and that tool's option bar.
#   tool_cursor_screens_test.sh --program P --out FOLDER
# FOLDER receives <hand>-<tool>.png (hand right or left, tool brush, eraser, bucket,
# eyedropper), <hand>-<tool>-cursor.png (the 48 x 48 pixels round the pointer) and
# bars-<n>.png (Tool menu entry n). It fails when a tool shows no cursor over the
# canvas, when two of the four tools show the same cursor (the arrow for all of them,
# say), when the brush or the eraser looks the same for both hands, or when a bar shot
# is one flat colour.
set -euo pipefail
source "$(dirname "$0")/session.sh"

me=tool_cursor_screens
program='' out=''
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "$me: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$program" ] && [ -n "$out" ] || { echo "$me: --program and --out are needed" >&2; exit 2; }
convert=/usr/bin/convert-im6.q16
compare=/usr/bin/compare-im6.q16
identify=/usr/bin/identify-im6.q16
import=/usr/bin/import-im6.q16
ffmpeg=/usr/bin/ffmpeg
python=/usr/bin/python3
need_tools "$me" "$convert" "$compare" "$identify" "$import" "$ffmpeg" /usr/bin/xdotool /usr/bin/Xvfb "$python"
need_python_imaging "$me"

scratch=$(mktemp -d)
pid='' server='' hand=''
cleanup() {
  stop "$pid"
  stop "$server"
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "$me: FAILED (${hand:-setup}): $*" >&2
  [ -n "${DISPLAY:-}" ] && "$import" -window root "$out/failed-${hand:-setup}.png" 2>/dev/null
  [ -f "$scratch/program-$hand.log" ] && tail -n 40 "$scratch/program-$hand.log" >&2
  exit 1
}

start_display "$scratch"
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
rm -rf "$out"
mkdir -p "$out"
"$convert" -size 400x300 xc:'#ff0000' -depth 8 "PNG24:$scratch/red.png" || fail "ImageMagick wrote no PNG"

away() { xdotool mousemove 1270 790; }

key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}

# The whole screen into $1, the pointer drawn in.
grab() {
  "$ffmpeg" -loglevel error -y -f x11grab -draw_mouse 1 -video_size 1280x800 -i "$DISPLAY+0,0" \
    -frames:v 1 "$1" || fail "ffmpeg could not take the screen"
}

# Starts the program for the hand ($1: true or false) with data folders of its own;
# leaves the window in $window and the red picture's top-left corner in $ox $oy.
start() {
  use_home "$scratch/home-$hand"
  local data=$XDG_DATA_HOME/MistHeron/MistHeron
  mkdir -p "$data"
  printf '[env]\nrightHanded=%s\n' "$1" >"$data/Config.ini"
  cp "$scratch/red.png" "$scratch/$hand.png"
  "$program" -geometry 1200x760+0+0 "$scratch/$hand.png" >"$scratch/program-$hand.log" 2>&1 &
  pid=$!
  window=$(timeout 15 xdotool search --sync --onlyvisible --name 'MistHeron \(64bit\)' | head -n 1) || true
  [ -n "$window" ] || fail "no visible main window within 15 s"
  xdotool windowsize "$window" 1200 760 windowmove "$window" 0 0 2>/dev/null || true
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  local origin
  origin=$(wait_for_picture "$scratch/find.png" "$scratch/red.png") ||
    fail "the red picture is not shown at zoom 1 anywhere on the screen"
  read -r ox oy <<<"$origin"
}

# The pointer rests over the canvas's middle; the screen is taken with it and without
# it ("import" leaves the pointer out), and the square round it cut from both.
cursor_shot() {
  local name=$1 x=$((ox + 200)) y=$((oy + 150))
  # In from outside, so that the canvas sees the pointer enter and move.
  xdotool mousemove $((x - 30)) $((y - 30))
  sleep 0.2
  xdotool mousemove "$x" "$y"
  sleep 0.6
  grab "$out/$hand-$name.png"
  "$import" -window root "$scratch/$hand-$name-bare.png"
  local crop="48x48+$((x - 24))+$((y - 24))"
  "$convert" "$out/$hand-$name.png" -crop "$crop" +repage "$out/$hand-$name-cursor.png"
  "$convert" "$scratch/$hand-$name-bare.png" -crop "$crop" +repage "$scratch/$hand-$name-bare-cursor.png"
}

# Whether the two pictures differ in any pixel.
differ() {
  local result=0
  "$compare" -metric AE "$1" "$2" null: 2>/dev/null || result=$?
  [ "$result" = 1 ]
}

# The Tool menu's shown entries from Brush (0) to Hand (17), Down passing over the
# separators.
tools=(brush:0 eraser:1 bucket:6 eyedropper:16)
menu_tool() {
  key alt+t
  for _ in $(seq "$1"); do xdotool key Down; done
  key Return
}
for hand in right left; do
  if [ "$hand" = right ]; then start true; else start false; fi
  for entry in "${tools[@]}"; do
    name=${entry%%:*}
    away
    menu_tool "${entry##*:}"
    cursor_shot "$name"
    differ "$out/$hand-$name-cursor.png" "$scratch/$hand-$name-bare-cursor.png" ||
      fail "no cursor shows over the canvas with the $name"
  done
  for a in "${tools[@]}"; do
    for b in "${tools[@]}"; do
      [[ ${a%%:*} < ${b%%:*} ]] || continue
      differ "$out/$hand-${a%%:*}-cursor.png" "$out/$hand-${b%%:*}-cursor.png" ||
        fail "the ${a%%:*} and the ${b%%:*} show the same cursor"
    done
  done
  if [ "$hand" = right ]; then
    # Every tool of the Tool menu in turn.
    for n in $(seq 0 17); do
      menu_tool "$n"
      away
      sleep 0.4
      "$import" -window root "$out/bars-$n.png"
      colours=$("$identify" -format '%k' "$out/bars-$n.png" 2>/dev/null) || colours=0
      [ "$colours" -gt 16 ] || fail "the shot of Tool menu entry $n is nearly one flat colour"
    done
  fi
  stop "$pid"
  pid=''
done
hand=''

# A left hand's pen and eraser are mirrored; the bucket and the eyedropper serve both.
for name in brush eraser; do
  differ "$out/right-$name-cursor.png" "$out/left-$name-cursor.png" ||
    fail "the $name's cursor is the same for both hands"
done
echo "$me: screenshots in $out"
