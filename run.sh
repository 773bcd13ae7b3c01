#!/usr/bin/env bash
# Sets up, builds and starts the game. Arguments go to balloon-door (see --help).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target balloon-door
args=("$@")
# No display: run the same world headless instead of failing to open a window.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  case " ${args[*]:-} " in *" --headless "*) ;; *) echo "run: no display, running headless"; args+=(--headless) ;; esac
fi
exec "$build/balloon-door" "${args[@]}"
