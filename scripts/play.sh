#!/usr/bin/env bash
# Starts Gapstride from a build folder. Until the game program exists this runs
# the headless engine demo.
set -euo pipefail
build=${1:-build}
if [ -x "$build/gapstride" ]; then
  exec "$build/gapstride" "${@:2}"
fi
exec "$build/demo/engine_demo"
