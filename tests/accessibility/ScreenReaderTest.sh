#!/usr/bin/env bash
# The clock as a screen reader meets it: a real menu bar on an X server of
# its own (Xvfb, with openbox managing it), a private session bus with the
# accessibility bus beside it, and ClockMenuButton.py walking the AT-SPI
# desktop.
#   ScreenReaderTest.sh <tovana-menubar> <clock bundle>
set -euo pipefail
server=$1
clock=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/AccessibleDesktop.sh"

"$server" --no-restore >"$scratch/bar.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do "$server" --list >/dev/null 2>&1 && break; sleep 0.05; done
"$server" --add "$clock" >>"$scratch/bar.log" 2>&1 || fail "the bar did not load the clock"

"$python" "$here/ClockMenuButton.py" "Tovana menu bar" '^[0-9]{2}:[0-9]{2} ' \
    "Warn me in" "Preferences..." "Show Calendar..." || fail "see above"
