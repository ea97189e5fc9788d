#!/usr/bin/env bash
# Installs what is missing, builds, and runs the suite: starts the Tovana menu
# bar (unless it already runs) and loads the clock into it.
#
# On a desktop (DISPLAY set) the bar appears along the top of the screen and
# keeps running after this script ends; `tovana-menubar --install-autostart`
# starts it at every login. Without a display it runs headless on a private
# bus for a few seconds, prints the clock's menu and writes the bar as
# build/menubar.png, so you can see what it shows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TOVANA_BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"

server="$build/platform/menubar/server/tovana-menubar"
# The suite's own sounds (chimes, the hour bell, the alarm) as the build made
# them; the clock plays them through GStreamer's gst-play-1.0.
export TOVANA_SOUNDS_DIR="${TOVANA_SOUNDS_DIR:-$build/share/tovana/sounds}"
# The clock is carried inside the main application's bundle, which is how it
# finds the main application again.
clock="$build/bundles/Tovana 2.app/Contents/Resources/TovanaMenu.menu"

wait_for_server() {
  for _ in $(seq 50); do
    "$server" --list >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "The menu bar did not start; see $1" >&2
  return 1
}

if [ -z "${DISPLAY:-}" ]; then
  echo "No display: running the menu bar headless for a few seconds."
  export QT_QPA_PLATFORM=offscreen
  exec dbus-run-session -- bash -c '
    set -euo pipefail
    "$1" --no-restore >"$3/menubar.log" 2>&1 &
    pid=$!
    trap "kill $pid 2>/dev/null; wait $pid 2>/dev/null || true" EXIT
    for _ in $(seq 50); do "$1" --list >/dev/null 2>&1 && break; sleep 0.1; done
    "$1" --add "$2"
    sleep 2
    "$1" --print-menus
    "$1" --snapshot "$3/menubar.png" >/dev/null && echo "The bar as it looks now: $3/menubar.png"
  ' run "$server" "$clock" "$build"
fi

log="${XDG_STATE_HOME:-$HOME/.local/state}/tovana/menubar.log"
mkdir -p "$(dirname "$log")"
if ! "$server" --list >/dev/null 2>&1; then
  # Detached from this terminal: the bar outlives the script.
  setsid "$server" >>"$log" 2>&1 < /dev/null &
  wait_for_server "$log"
fi
"$server" --add "$clock"
echo "The Tovana clock is in the menu bar. Log: $log"
echo "Stop the bar with: pkill -x tovana-menubar"
