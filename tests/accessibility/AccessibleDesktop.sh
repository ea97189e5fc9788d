# A desktop as a screen reader meets it, for the accessibility tests to
# source: an X server of its own (Xvfb, with openbox managing it), a private
# session bus with the accessibility bus beside it, a throw-away home, and
# Qt told to offer its tree. Gives $scratch (a folder removed at the end),
# pids (started programs, stopped at the end in reverse order), $python
# (Debian's, for pyatspi) and fail <message>.
scratch=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  for log in "$scratch"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log"):" >&2; cat "$log" >&2; }
  done
  exit 1
}

# A home of its own, so the bar remembers nothing and reads no one's settings.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
       XDG_CACHE_HOME="$scratch/home/.cache"
mkdir -p "$HOME"
unset WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS

# Debian's Python: the one python3-pyatspi is installed for.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$scratch/display")"

dbus-daemon --session --nofork --nopidfile --print-address=1 >"$scratch/bus" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/bus" ] && break; sleep 0.05; done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/bus")
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || fail "no private session bus"
export DBUS_SESSION_BUS_ADDRESS

openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$scratch/at-spi.log" 2>&1 &
pids+=($!)

# Qt offers its tree whether or not a screen reader said it runs.
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
