#!/usr/bin/env bash
# A start maps no OpenGL: the program draws without it, so the X11 platform's GL
# integration and the renderer behind it stay out of the process, which shows in the
# libraries the running program has mapped; a user who asks for an integration gets it.
#   gl_free_start_test.sh --program P --wm-delete W [--keep DIR]
set -euo pipefail
source "$(dirname "$0")/session.sh"
screen=1280x800

document_session gl_free_start_test "" "$@"

gl_mapped() { { grep -oE '[^/ ]*(libGLX_mesa|swrast_dri|libLLVM|qxcb-glx-integration)[^ ]*' "/proc/$pid/maps" || true; } | sort -u; }

# The checked tree's start tests run without the integration; this one starts as a user does.
unset QT_XCB_GL_INTEGRATION
start
mapped=$(gl_mapped)
[ -z "$mapped" ] || fail "a start maps $(tr '\n' ' ' <<<"$mapped")"
close

# The GL driver leaks what a checked build would report at exit; the leaks are not this
# test's matter.
QT_XCB_GL_INTEGRATION=xcb_glx ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" start
mapped=$(gl_mapped)
grep -q qxcb-glx-integration <<<"$mapped" || fail "the integration the user chose was not loaded"
close
echo "gl_free_start_test: passed"
