#!/usr/bin/env bash
# Sets up, builds and runs every test through CTest. Extra arguments go to ctest (e.g. -L engine).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cd "$build"
# --no-tests=error: a mistyped label (-L nosuchlabel) fails instead of passing with nothing run.
ctest --output-on-failure --no-tests=error -j"$(nproc)" "$@"
