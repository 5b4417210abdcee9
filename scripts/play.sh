#!/usr/bin/env bash
# Installs what is missing, builds the game (editor-enabled unless NOX_EDITOR=OFF) and
# starts it from the repository root. Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
EDITOR="${NOX_EDITOR:-ON}"
BUILD="build/game-$( [ "$EDITOR" = ON ] && echo editor || echo shipping )"
cmake -S . -B "$BUILD" -G Ninja -DNOX_EDITOR="$EDITOR" -DNOX_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target GlimmerWake
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/GlimmerWake"
fi
exec "$BUILD/GlimmerWake"
