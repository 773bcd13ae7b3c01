#!/usr/bin/env bash
# Sets up, builds and starts the game. Arguments go to balloon-door (see --help).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target balloon-door
# No display and no arguments: a headless minute with the bot, its summary, and where to go next.
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display, playing one headless minute with the bot"
  "$build/balloon-door" --headless --autoplay --summary --quiet
  echo "run: to play, start ./run.sh on a desktop (or xvfb-run ./run.sh); for a long economy run: scripts/economy-report --seeds 16 --minutes 60"
  exit 0
fi
# With no display the game itself runs headless (and says so).
exec "$build/balloon-door" "$@"
