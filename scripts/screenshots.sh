#!/usr/bin/env bash
# Takes the README's pictures (docs/*.png) with the desktop front end, on a virtual display when
# there is no real one. Build first with ./run.sh (or cmake --build build-run).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
EXE="${1:-$ROOT/build-run/ashgrove-desktop}"
[ -x "$EXE" ] || { echo "error: $EXE is not built" >&2; exit 1; }
# Pictures need no sound.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
run() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$@"; fi
}
for shot in menu realm1 fight inventory dungeon map; do
  data="$(mktemp -d)"
  run "$EXE" --seed 1 --fresh --data-dir "$data" --script "$ROOT/scripts/screenshots/$shot.script" \
    --seconds 0 --screenshot "$ROOT/docs/$shot.png"
  rm -rf "$data"
  echo "docs/$shot.png"
done
