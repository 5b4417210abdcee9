#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the repository root: the
# shipping build, which opens on the splash screen, or with --editor (or NOX_EDITOR=ON) the
# editor-enabled build, which starts in level0 with the level editor. Without a display it
# runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
EDITOR="${NOX_EDITOR:-OFF}"
if [ "${1:-}" = "--editor" ]; then
  EDITOR=ON
elif [ -n "${1:-}" ]; then
  echo "usage: $0 [--editor]" >&2
  exit 2
fi
./scripts/install-deps.sh
BUILD="build/game-$( [ "$EDITOR" = ON ] && echo editor || echo shipping )"
cmake -S . -B "$BUILD" -G Ninja -DNOX_EDITOR="$EDITOR" -DNOX_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target GlimmerWake
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/GlimmerWake"
fi
exec "$BUILD/GlimmerWake"
