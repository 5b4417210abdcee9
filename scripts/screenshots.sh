#!/usr/bin/env bash
# Takes the README's screenshots under an Xvfb server of its own: the title menu and the
# start of each level, as the shipping build draws them, into docs/. Builds the shipping
# configuration's launchers (the game started on the title menu or in a given level) in
# build/screens unless a build folder holding them is given.
#
#     ./scripts/screenshots.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build/screens}"
if [ -z "${1:-}" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DNOX_EDITOR=OFF -DNOX_BUILD_TESTS=ON >/dev/null
  cmake --build "$BUILD" --target glimmer_level_launcher glimmer_main_menu_launcher
fi
for tool in Xvfb import convert; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 1; }
done

WORK="$(mktemp -d)"
XVFB=""
GAME=""
finish() {
  [ -n "$GAME" ] && kill "$GAME" 2>/dev/null && wait "$GAME" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null
  rm -rf "$WORK"
}
trap finish EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$WORK/display")"

# The game's steps (sixty to a second of its time) the fade-in is given after the line:
# counted in steps, not seconds, so a loaded machine that draws slowly still shows the
# level clear of its veil.
FADE_STEPS=150

# steps: the count of steps the game has reported so far (0 before its first report).
steps() {
  local count
  count="$(cat "$WORK/profile/steps" 2>/dev/null || true)"
  echo "${count:-0}"
}

# shot NAME LOG-LINE PROGRAM [LEVEL]: starts the program with a profile of its own, waits
# until its log holds the line, lets the fade-in run out and takes the screen.
shot() {
  local name="$1" line="$2"
  shift 2
  rm -rf "$WORK/profile"
  mkdir -p "$WORK/profile"
  USERPROFILE="$WORK/profile" TMPDIR="$WORK/profile" NOX_NONINTERACTIVE=1 \
    NOX_STEP_FILE="$WORK/profile/steps" "$@" >/dev/null 2>&1 &
  GAME=$!
  for _ in $(seq 1200); do
    grep -qsF "$line" "$WORK"/profile/NOXLog_* && break
    kill -0 "$GAME" 2>/dev/null || { echo "screenshots.sh: $name: the game ended" >&2; exit 1; }
    sleep 0.1
  done
  grep -qsF "$line" "$WORK"/profile/NOXLog_* || { echo "screenshots.sh: $name: no \"$line\"" >&2; exit 1; }
  local until=$(( $(steps) + FADE_STEPS ))
  for _ in $(seq 1200); do
    [ "$(steps)" -ge "$until" ] && break
    kill -0 "$GAME" 2>/dev/null || { echo "screenshots.sh: $name: the game ended" >&2; exit 1; }
    sleep 0.1
  done
  [ "$(steps)" -ge "$until" ] || { echo "screenshots.sh: $name: the game stopped stepping" >&2; exit 1; }
  import -window root "$WORK/$name.png"
  convert "$WORK/$name.png" -resize 800x600 "docs/$name.png"
  kill "$GAME"
  wait "$GAME" 2>/dev/null || true
  GAME=""
  echo "docs/$name.png"
}

mkdir -p docs
shot menu "GameState::Init | Initing Level" "$BUILD/tests/glimmer_main_menu_launcher"
for level in level1 level2 level3 levelboss; do
  shot "$level" "GamePlayState::Init | Done Initing" "$BUILD/tests/glimmer_level_launcher" "$level.xml"
done
