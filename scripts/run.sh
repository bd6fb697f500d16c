#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (packages), builds and starts LGX710_TCP.
# The program folder (settings, logs, data) is $LGX710_HOME, by default ./home beside the sources.
# Without a display the program is started on a virtual X display (Xvfb) and says so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" --target LGX710_TCP
build=${LGX_BUILD_DIR:-$root/build}
export LGX710_HOME=${LGX710_HOME:-$root/home}
mkdir -p "$LGX710_HOME"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (DISPLAY is not set)." >&2
  echo "Starting LGX710_TCP on a virtual display with xvfb-run; to see the window, run this" >&2
  echo "command from a desktop session, or over 'ssh -X', or attach a VNC viewer to the Xvfb display." >&2
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/LGX710_TCP" "$@"
fi
exec "$build/LGX710_TCP" "$@"
