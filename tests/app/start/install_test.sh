#!/usr/bin/env bash
# Installs the build into a scratch prefix and judges what a desktop reads from it
# with the desktop's own tools: the menu entry with desktop-file-validate, the icon
# sizes with ImageMagick and its lookup by name through Qt's icon theme, and the document type through Qt's MIME database in a
# child process that sees the prefix's MIME database beside the system's: a package
# is ours by its name and, without a telling name, by its first bytes.
#   install_test.sh --build B --probe M
set -euo pipefail

build='' probe=''
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --probe) probe=$2; shift 2 ;;
    *) echo "install_test: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -d "$build" ] && [ -x "$probe" ] || { echo "install_test: --build and --probe are needed" >&2; exit 2; }

fail() {
  echo "install_test: FAILED: $*" >&2
  exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
type=application/x-mistheron-qvp

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || {
  cat "$scratch/install.log" >&2
  fail "cmake --install"
}

[ -x "$prefix/bin/mistheron" ] || fail "bin/mistheron is missing or not executable"
# The web view module where the installed program looks for it.
[ -f "$prefix/lib/mistheron/mistheron_web.so" ] || fail "lib/mistheron/mistheron_web.so is missing"
desktop=$prefix/share/applications/mistheron.desktop
[ -f "$desktop" ] || fail "share/applications/mistheron.desktop is missing"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the menu entry"
grep -qx 'Exec=mistheron %f' "$desktop" || fail "the entry does not start mistheron with the file"
grep -qx 'Icon=mistheron' "$desktop" || fail "the entry does not name the mistheron icon"
grep -q "^MimeType=\(.*;\)\?$type;" "$desktop" || fail "the entry does not claim $type"

icons=$prefix/share/icons/hicolor
for size in 48 128 256; do
  png=$icons/${size}x$size/apps/mistheron.png
  [ -f "$png" ] || fail "no ${size}x$size icon"
  got=$(identify-im6.q16 -format '%m %wx%h' "$png")
  [ "$got" = "PNG ${size}x$size" ] || fail "the ${size}x$size icon is $got"
done
svg=$icons/scalable/apps/mistheron.svg
[ -f "$svg" ] || fail "no scalable icon"
/usr/bin/python3 -c 'import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg")' "$svg" ||
  fail "the scalable icon is not an SVG document"

# The icon by name, as the menu entry names it, through Qt's theme lookup.
sizes=$(env XDG_DATA_HOME="$scratch/no-home" XDG_DATA_DIRS="$prefix/share:/usr/share" \
  XDG_RUNTIME_DIR="$scratch" QT_QPA_PLATFORM=offscreen "$probe" icon mistheron | sort -n | tr '\n' ' ')
[ "$sizes" = "48x48 128x128 256x256 " ] || fail "the hicolor theme offers the icon in sizes: $sizes"

[ -f "$prefix/share/mime/packages/mistheron.xml" ] || fail "the MIME package is missing"
update-mime-database "$prefix/share/mime" || fail "update-mime-database rejects the MIME package"

# Files to ask about: a package written by the program's writer, the same bytes under
# a name that says nothing, and near misses that must not count as ours.
docs=$scratch/docs
mkdir "$docs"
"$probe" save "$docs/drawing.qvp" || fail "the program's writer made no package"
cp "$docs/drawing.qvp" "$docs/drawing"
cp "$docs/drawing.qvp" "$docs/DRAWING.QVP"
{ printf 'qvopack!'; head -c 64 /dev/zero; } >"$docs/wrong-terminator"
{ printf 'xqvopack'; head -c 65 /dev/zero; } >"$docs/shifted"
printf 'qvopac' >"$docs/truncated"

ask() { env XDG_DATA_HOME="$scratch/no-home" "$@"; }
with_prefix() { ask XDG_DATA_DIRS="$prefix/share:/usr/share" "$probe" "$@"; }
expect() {
  local what=$1 want=$2 got=$3
  [ "$got" = "$want" ] || fail "$what: $got, expected $want"
}

expect "a package by name and content" "$type" "$(with_prefix type "$docs/drawing.qvp")"
expect "a package without extension" "$type" "$(with_prefix type "$docs/drawing")"
expect "a package by content alone" "$type" "$(with_prefix content "$docs/drawing.qvp")"
expect "a package named in capitals" "$type" "$(with_prefix type "$docs/DRAWING.QVP")"
for near in wrong-terminator shifted truncated; do
  got=$(with_prefix type "$docs/$near")
  [ "$got" != "$type" ] || fail "$near is taken for a package"
done
# Without the prefix the system knows no such type: the answers above came from ours.
got=$(ask XDG_DATA_DIRS=/usr/share "$probe" type "$docs/drawing")
[ "$got" != "$type" ] || fail "the system's database already names $type"

echo "install_test: installed files and the $type type check out"
