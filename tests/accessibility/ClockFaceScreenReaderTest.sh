#!/usr/bin/env bash
# The clock face as a screen reader meets it: the faces demo on a desktop of
# its own (see AccessibleDesktop.sh), and ClockFaceValue.py reading and
# setting a clock's time through AT-SPI.
#   ClockFaceScreenReaderTest.sh <faces demo program>
set -euo pipefail
demo=$1
here=$(cd "$(dirname "$0")" && pwd)

source "$here/AccessibleDesktop.sh"

"$demo" --time 08:20:00 >"$scratch/demo.log" 2>&1 &
pids+=($!)

"$python" "$here/ClockFaceValue.py" "Face 1" "America/New_York" || fail "see above"
