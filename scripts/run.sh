#!/usr/bin/env bash
# Installs what is missing, builds, and runs the suite.
#
# The menu-bar server and its clock are not built yet; until they are, this
# runs the smallest real piece there is: tovana-defaults, which shows (and with
# arguments changes) the suite's settings domain.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TOVANA_BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" --target tovana-defaults
if [ $# -eq 0 ]; then
  set -- read com.norvane.Tovana2
fi
exec "$build/platform/tools/tovana-defaults" "$@"
