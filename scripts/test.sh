#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: Qt offscreen,
# a private D-Bus session bus, and a throw-away home with its own XDG folders,
# so nothing the tests do touches the user's settings or desktop session.
# Extra arguments go to ctest (for example: -L platform, -R Settings).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TOVANA_BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
# The benchmarks are not run here, but they must keep building.
"$root/scripts/build.sh" --target benchmarks

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"/{home,config,data,cache,runtime}
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
       XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

exec dbus-run-session -- ctest --test-dir "$build" --output-on-failure --timeout 120 -j "${TOVANA_JOBS:-$(nproc)}" "$@"
