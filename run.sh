#!/usr/bin/env bash
# Installs what is missing, builds and starts the game. Arguments go to the game.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$ROOT/scripts/setup.sh"
install_missing
# Only the game and its window: the tests and benchmarks are test.sh's.
BUILD_TARGETS="ashgrove ashgrove-desktop" configure_and_build "$ROOT/build-run"
if [ -x "$ROOT/build-run/ashgrove-desktop" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$ROOT/build-run/ashgrove-desktop" "$@"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the headless boot instead (see README for the window)."
fi
exec "$ROOT/build-run/ashgrove" --headless --seconds 8 --dump "$@"
