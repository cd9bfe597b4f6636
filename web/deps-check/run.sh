#!/usr/bin/env bash
# Proves the browser build's library prefix: builds it (cached), builds
# deps_check.html against it with the configure line the game uses, and runs
# it in headless chromium. Exits non-zero if any library fails its check.
#   web/deps-check/run.sh [DIR]     DIR: the libraries' folder (build-web/deps)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(realpath -m "${1:-$root/build-web/deps}")
prefix=$dir/prefix
build=$(dirname "$dir")/deps-check

"$root/scripts/build-web-deps.sh" "$dir"

export NODE_PATH=$root/web/node_modules
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
emcmake cmake -S "$root/web/deps-check" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" -j "${JOBS:-$(nproc)}"
node "$root/web/deps-check/run.mjs" "$build/deps_check.html"
