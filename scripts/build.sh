#!/usr/bin/env bash
# Configures and builds into ./build (or $LGX_BUILD_DIR). Extra arguments go to cmake --build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LGX_BUILD_DIR:-$root/build}
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if true; then # re-configure each time: new test folders are picked up
  cmake -S "$root" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=${LGX_BUILD_TYPE:-RelWithDebInfo} ${LGX_CMAKE_ARGS:-}
fi
cmake --build "$build" --parallel "$(nproc)" "$@"
