#!/usr/bin/env bash
# The web engine stays out of a start: the program names no web engine library among the
# libraries it needs, neither itself nor through any library it loads at start, and the web
# view module beside it is what carries the engine and the one entry the program looks up.
#   web_module_test.sh --program P --module M
set -euo pipefail

program='' module=''
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --module) module=$2; shift 2 ;;
    *) echo "web_module_test: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$program" ] && [ -f "$module" ] || { echo "web_module_test: --program and --module are needed" >&2; exit 2; }

fail() {
  echo "web_module_test: FAILED: $*" >&2
  exit 1
}
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

[ "$(dirname "$(readlink -f "$module")")" = "$(dirname "$(readlink -f "$program")")" ] ||
  fail "the module is not in the program's folder"
direct=$(needed "$program")
[ -n "$direct" ] || fail "readelf lists no needed library of the program"
grep -qi webkit <<<"$direct" && fail "the program needs $(grep -i webkit <<<"$direct" | tr '\n' ' ')"
all=$(ldd "$program") || fail "ldd cannot resolve the program's libraries"
grep -qi webkit <<<"$all" && fail "a start loads $(grep -i webkit <<<"$all" | awk '{ print $1 }' | tr '\n' ' ')"
grep -q 'libQt5WebKitWidgets' <<<"$(needed "$module")" || fail "the module does not carry the web engine"
nm -D --defined-only "$module" | grep -qw mh_service_view_module || fail "the module lacks its entry"
echo "web_module_test: the program starts without the web engine; its module carries it"
