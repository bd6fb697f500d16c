#!/usr/bin/env bash
# Starts the program on a virtual display, takes a picture of the main window and stores it as
# docs/main-window.png (the README shows it). Uses the demo program folder when one is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LGX_BUILD_DIR:-$root/build}
out=${1:-$root/docs/main-window.png}
home=${LGX710_HOME:-$(mktemp -d)}
export LGX710_HOME=$home
[ -x "$build/LGX710_TCP" ] || bash "$root/scripts/build.sh" --target LGX710_TCP
xvfb-run -a -s "-screen 0 1400x860x24" bash -c '
  "$1" & pid=$!
  for i in $(seq 1 50); do
    sleep 0.2
    if xwininfo -root -tree 2>/dev/null | grep -q "LGX710_TCP Ver1.6.0"; then break; fi
  done
  sleep 1.5
  id=$(xwininfo -root -tree | grep "\"LGX710_TCP Ver1.6.0" | head -1 | awk "{print \$1}")
  import -window "$id" "$2"
  kill $pid' _ "$build/LGX710_TCP" "$out"
echo "saved $out"
