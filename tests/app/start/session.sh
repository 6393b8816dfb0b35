# What every start-up test script shares, sourced after it has defined fail():
# stopping a child, a display server of its own, and per-user folders of its own.

# Ends the process of that id (when not empty) and waits for it.
stop() {
  if [ -n "$1" ]; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}

# Starts a display server in scratch ($1) and exports DISPLAY; the server's id is left
# in $server. It picks a free display number itself and writes it to us (xvfb-run -a
# guesses one, which tests started side by side can both guess).
start_display() {
  /usr/bin/Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$1/display" 2>"$1/xvfb.log" &
  server=$!
  for _ in $(seq 100); do
    grep -q '^[0-9]' "$1/display" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  local number
  number=$(head -n 1 "$1/display" 2>/dev/null || true)
  [[ $number =~ ^[0-9]+$ ]] || { cat "$1/xvfb.log" >&2; fail "the display server did not start"; }
  export DISPLAY=:$number
  export QT_QPA_PLATFORM=xcb
}

# The per-user folders and the temporary folder under $1, for this run only.
use_home() {
  export XDG_DATA_HOME=$1/data XDG_CONFIG_HOME=$1/config XDG_CACHE_HOME=$1/cache
  export XDG_RUNTIME_DIR=$1/runtime TMPDIR=$1/tmp
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}
