#!/usr/bin/env bash
# The program at work without any equipment: makes a demo program folder (two sites, three
# loggers on ports 20001..20003), starts three simulated loggers that dial in to those ports, and
# starts the program. Press "서버 중지" (start the server) and the loggers connect within seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" --target LGX710_TCP --target lgx710-sim --target lgx-demo-home
build=${LGX_BUILD_DIR:-$root/build}
export LGX710_HOME=${LGX710_HOME:-$root/demo-home}
[ -f "$LGX710_HOME/Setting.dat" ] || "$build/lgx-demo-home" "$LGX710_HOME"
"$build/lgx710-sim" --host 127.0.0.1 --ports 20001-20003 --ids 00,01,02 --redial-ms 2000 &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
echo "Simulated loggers started (pid $sim); start the server in the program to let them connect."
bash "$root/scripts/run.sh" "$@"
