#!/usr/bin/env bash
# Installs the build as the README says, `cmake --install <build> --prefix
# ~/.local`, into a throw-away home, and runs the installed suite from there,
# headless on a D-Bus bus of its own: the installed bar starts, loads the
# clock from the installed main application, and --print-menus shows the
# clock with the suite's own sounds; the main application and the alarm
# window application start from inside the installed bundle; the autostart
# entry names the installed bar.
#   InstalledSuiteTest.sh <build dir>
set -euo pipefail
build=$1

scratch=$(mktemp -d)
bar_pid= bus_pid=
cleanup() {
  [ -n "$bar_pid" ] && kill "$bar_pid" 2>/dev/null && wait "$bar_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null && wait "$bus_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  [ -f "$scratch/bar.log" ] && { echo "--- the bar's log:" >&2; cat "$scratch/bar.log" >&2; }
  exit 1
}

# Nothing of the build tree or the caller's home may help the installed copy.
export HOME="$scratch/home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME TOVANA_SOUNDS_DIR LD_LIBRARY_PATH DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen
prefix="$HOME/.local"
bar="$prefix/bin/tovana-menubar"

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log" >&2; fail "cmake --install"; }
clock="$(find "$prefix" -type d -path '*/tovana/Tovana 2.app/Contents/Resources/TovanaMenu.menu')"
[ -n "$clock" ] || fail "no TovanaMenu.menu inside an installed Tovana 2.app"
[ -x "$prefix/bin/tovana-defaults" ] || fail "tovana-defaults is not installed"
ldd "$bar" | grep -q "libtovana_menubar.so => $prefix/" || fail "the installed bar does not use the installed menu-bar library: $(ldd "$bar" | grep tovana)"
for sound in Alarm "Hour Stroke" "Quarter Chime"; do
  [ -f "$prefix/share/tovana/sounds/$sound.ogg" ] || fail "the sound \"$sound\" is not installed"
done

dbus-daemon --session --nofork --nopidfile --print-address=1 >"$scratch/bus" 2>/dev/null &
bus_pid=$!
for _ in $(seq 100); do [ -s "$scratch/bus" ] && break; sleep 0.05; done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/bus")
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || fail "no private bus"
export DBUS_SESSION_BUS_ADDRESS

"$bar" --no-restore >"$scratch/bar.log" 2>&1 &
bar_pid=$!
for _ in $(seq 200); do "$bar" --list >/dev/null 2>&1 && break; sleep 0.05; done
"$bar" --list >/dev/null 2>&1 || fail "the installed bar did not start"
"$bar" --add "$clock" || fail "the installed bar did not load the installed clock"

"$bar" --list >"$scratch/list"
grep -qF "com.norvane.TovanaMenu2	999	$clock" "$scratch/list" || fail "--list: $(cat "$scratch/list")"
"$bar" --print-menus >"$scratch/menus"
grep -q '^com\.norvane\.TovanaMenu2$' "$scratch/menus" || fail "--print-menus shows no clock: $(cat "$scratch/menus")"
grep -qE '^  accessible name: "[0-9]{2}:[0-9]{2} ' "$scratch/menus" || fail "the clock shows no time: $(head -n 5 "$scratch/menus")"
grep -qF '"Users Sounds:"' "$scratch/menus" || fail "the clock does not find the installed sounds: $(cat "$scratch/menus")"
grep -qF '"Alarm" tag' "$scratch/menus" || fail "the clock's sounds lack the alarm: $(cat "$scratch/menus")"

# The applications the clock starts run from inside the installed main application.
contents=$(dirname "$(dirname "$clock")")
for program in "$contents/MacOS/Tovana 2" "$contents/Resources/TovanaWarnings.app/Contents/MacOS/TovanaWarnings"; do
  status=0
  timeout 1 "$program" >>"$scratch/apps.log" 2>&1 || status=$?
  [ "$status" -eq 124 ] || { cat "$scratch/apps.log" >&2; fail "\"$program\" did not keep running (exit $status)"; }
done

entry=$("$bar" --install-autostart) || fail "--install-autostart"
grep -qxF "Exec=$bar" "$entry" || fail "the autostart entry does not start the installed bar: $(cat "$entry")"

echo "The installed suite runs from $prefix"
