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
# Automoc with Ninja does not notice headers that appear after the first build: when the set of
# source files changed, make every autogen step run again.
list=$(cd "$root" && find src sim tests bench -name '*.h' -o -name '*.cpp' 2>/dev/null | sort | md5sum)
if [ "$(cat "$build/.lgx-sources" 2>/dev/null)" != "$list" ]; then
  find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
  echo "$list" > "$build/.lgx-sources"
fi
cmake --build "$build" --parallel "$(nproc)" "$@"
