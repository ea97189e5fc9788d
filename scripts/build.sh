#!/usr/bin/env bash
# Configures (once) and builds incrementally into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TOVANA_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# TOVANA_JOBS caps the parallel compile jobs (several build trees at once).
cmake --build "$build" --parallel "${TOVANA_JOBS:-$(nproc)}" "$@"
