#!/usr/bin/env bash
# Starts Gapstride from a build folder: in a window when there is a display,
# otherwise it says so and shows how to play headless.
set -euo pipefail
build=${1:-build}
game="$build/gapstride"
if [ ! -x "$game" ]; then
  echo "gapstride is not built in $build/ (run: make play)" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" != "dummy" ]; then
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the game cannot open its window."
  echo "To watch the bot play five runs without a window, run:"
  echo "  $game --headless --autoplay --runs 5"
  echo "Add --screenshot-dir shots --screenshot-every 30 to see its frames as PNG files."
  exit 0
fi
exec "$game" "${@:2}"
