#!/usr/bin/env bash
# Takes a picture of the main window at work and stores it (default docs/main-window.png, which the
# README shows): on a virtual display, with a demo program folder and three simulated loggers; the
# server is started and the first logger selected by clicking, so the loggers show as connected.
# Usage: scripts/screenshot.sh [out.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LGX_BUILD_DIR:-$root/build}
out=$(realpath -m "${1:-$root/docs/main-window.png}")
bash "$root/scripts/build.sh" --target LGX710_TCP --target lgx710-sim --target lgx-demo-home >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$build/lgx-demo-home" "$home" >/dev/null
export LGX710_HOME=$home BUILD=$build OUT=$out
xvfb-run -a -s "-screen 0 1400x860x24" bash -c '
  set -e
  "$BUILD/LGX710_TCP" & app=$!
  "$BUILD/lgx710-sim" --host 127.0.0.1 --ports 20001-20003 --ids 00,01,02 --redial-ms 300 >/dev/null & sim=$!
  trap "kill $app $sim 2>/dev/null || true" EXIT
  for i in $(seq 1 50); do
    wid=$(xdotool search --name "^LGX710_TCP Ver1.6.0" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.2
  done
  sleep 1.5
  xdotool mousemove --window "$wid" 800 222 click 1   # the server button
  sleep 2.5
  xdotool mousemove --window "$wid" 90 133 click 1    # the first logger of the tree
  sleep 1.5
  import -window "$wid" "$OUT"'
echo "saved $out"
