#!/usr/bin/env bash
# Installs the build as the README says, `cmake --install <build> --prefix
# ~/.local`, into a throw-away home, and runs the installed suite from there,
# headless on a D-Bus bus of its own: the installed bar starts, loads the
# clock from the installed main application, and --print-menus shows the
# clock with the suite's own sounds; the main application and the alarm
# window application start from inside the installed bundle and join the
# bus; the autostart entry names the installed bar. Nothing started from the
# prefix outlives the test.
#   InstalledSuiteTest.sh <build dir>
set -euo pipefail
build=$1

scratch=$(mktemp -d)
prefix="$scratch/home/.local"
bar_pid= bus_pid= app_pid=
# Every process whose program lies in the throw-away prefix: what the test
# started, and whatever those started in turn.
from_prefix() {
  local exe
  for exe in /proc/[0-9]*/exe; do
    [[ "$(readlink "$exe" 2>/dev/null)" == "$prefix/"* ]] && { exe=${exe#/proc/}; echo "${exe%/exe}"; }
  done
  return 0
}
stop() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop "$app_pid"
  stop "$bar_pid"
  local left
  left=$(from_prefix)
  [ -z "$left" ] || kill $left 2>/dev/null || true
  stop "$bus_pid"
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  [ -f "$scratch/bar.log" ] && { echo "--- the bar's log:" >&2; cat "$scratch/bar.log" >&2; }
  [ -f "$scratch/apps.log" ] && { echo "--- the applications' log:" >&2; cat "$scratch/apps.log" >&2; }
  exit 1
}

# Nothing of the build tree or the caller's home and session may help (or
# meet) the installed copy.
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME TOVANA_SOUNDS_DIR LD_LIBRARY_PATH DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen
bar="$prefix/bin/tovana-menubar"

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log" >&2; fail "cmake --install"; }
clock="$(find "$prefix" -type d -path '*/tovana/Tovana 2.app/Contents/Resources/TovanaMenu.menu')"
[ -n "$clock" ] || fail "no TovanaMenu.menu inside an installed Tovana 2.app"
[ -x "$prefix/bin/tovana-defaults" ] || fail "tovana-defaults is not installed"
# Read whole before it is searched: with pipefail, a grep -q that stops at
# the first match fails the pipeline whenever ldd is still writing.
libraries=$(ldd "$bar")
grep -qF "libtovana_menubar.so => $prefix/" <<<"$libraries" \
  || fail "the installed bar does not use the installed menu-bar library: $(grep tovana <<<"$libraries")"
for sound in Alarm "Hour Stroke" "Quarter Chime"; do
  [ -f "$prefix/share/tovana/sounds/$sound.ogg" ] || fail "the sound \"$sound\" is not installed"
done

dbus-daemon --session --nofork --nopidfile --print-address=1 >"$scratch/bus" 2>/dev/null &
bus_pid=$!
for _ in $(seq 100); do [ -s "$scratch/bus" ] && break; sleep 0.05; done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/bus")
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || fail "no private bus"
export DBUS_SESSION_BUS_ADDRESS

# On a first run the clock starts the main application two seconds after it
# loads, to show the welcome. The test starts every program itself: a copy
# the clock started would make the test's own hand over to it and quit, or
# quit itself, whichever came second to the bus.
"$prefix/bin/tovana-defaults" write com.norvane.Tovana2 WelcomeDisplayed -bool true >/dev/null \
  || fail "tovana-defaults could not write the suite's settings"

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

# The applications the clock starts run from inside the installed main
# application: each joins the bus under its bundle's name (however long that
# takes on a busy machine) and is still running then.
on_bus() {
  local names
  names=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.ListNames 2>/dev/null) || return 1
  grep -qF "\"org.norvane.Tovana.Application.$1\"" <<<"$names"
}
contents=$(dirname "$(dirname "$clock")")
while IFS='|' read -r program identifier; do
  "$program" </dev/null >>"$scratch/apps.log" 2>&1 &
  app_pid=$!
  for _ in $(seq 600); do
    on_bus "$identifier" && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  if ! kill -0 "$app_pid" 2>/dev/null; then
    status=0
    wait "$app_pid" || status=$?
    app_pid=
    fail "\"$program\" did not keep running (exit $status)"
  fi
  on_bus "$identifier" || fail "\"$program\" did not join the bus as $identifier"
  stop "$app_pid"
  app_pid=
done <<EOF
$contents/MacOS/Tovana 2|com.norvane.Tovana2
$contents/Resources/TovanaWarnings.app/Contents/MacOS/TovanaWarnings|com.norvane.TovanaWarnings
EOF

entry=$("$bar" --install-autostart) || fail "--install-autostart"
grep -qxF "Exec=$bar" "$entry" || fail "the autostart entry does not start the installed bar: $(cat "$entry")"

# The bar is all that runs from the prefix now: nothing started a program
# behind the test's back.
for pid in $(from_prefix); do
  [ "$pid" = "$bar_pid" ] || fail "\"$(tr '\0' ' ' </proc/"$pid"/cmdline 2>/dev/null)\" runs from the prefix, started by no one in the test"
done

echo "The installed suite runs from $prefix"
