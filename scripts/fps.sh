#!/usr/bin/env bash
# Measures the frames per second of the start level as a player sees it: runs the built game
# under Xvfb (Mesa's software renderer) in a 1024 x 768 window for some seconds, counts the
# frames it presents and prints the rate over the time after a warm-up (level loading and
# the first frames are left out). It also prints the loop's rate: the level clock the game
# reached over the wall time the level ran, in steps per second (60 when the fixed-step loop
# keeps up). Measurements, reported, never a pass/fail check.
#
#     scripts/fps.sh [game binary] [seconds] [warm-up seconds]
#
# The default binary is build/editor/GlimmerWake (which starts in level0). Frames are
# counted by a small preloaded library around SDL's buffer swap, so the game itself is
# unchanged; it is compiled into the binary's folder on first use.
set -euo pipefail
# A binary given on the command line is taken from where the script was called; the
# default one lies in the checkout.
GAME="${1:-}"
[ -z "$GAME" ] || GAME="$(realpath -m -- "$GAME")"
cd "$(dirname "$0")/.."
GAME="${GAME:-$PWD/build/editor/GlimmerWake}"
SECONDS_RUN="${2:-20}"
WARMUP="${3:-5}"
[ -x "$GAME" ] || { echo "fps.sh: no game binary at $GAME" >&2; exit 1; }

SHIM="$(dirname "$GAME")/fps-count.so"
if [ ! -f "$SHIM" ] || [ "$0" -nt "$SHIM" ]; then
  cat > "$SHIM.c" <<'EOF'
/* Counts presented frames: every swap appends "seconds frames" once per second to the file
   named by NOX_FPS_FILE, seconds counted from the first swap. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void SDL_GL_SwapWindow(void* window)
{
    static void (*real)(void*) = 0;
    static double start = -1.0, lastWrite = 0.0;
    static long frames = 0;
    if (!real)
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    const double now = Now();
    if (start < 0.0)
        start = lastWrite = now;
    ++frames;
    if (now - lastWrite >= 1.0)
    {
        const char* name = getenv("NOX_FPS_FILE");
        FILE* out = name ? fopen(name, "a") : 0;
        if (out)
        {
            fprintf(out, "%.3f %ld\n", now - start, frames);
            fclose(out);
        }
        lastWrite = now;
    }
}
EOF
  cc -shared -fPIC -O2 -o "$SHIM" "$SHIM.c" -ldl
fi

SCRATCH="$(mktemp -d /tmp/nox_fps_XXXXXX)"
trap 'rm -rf "$SCRATCH"' EXIT
# A profile whose settings ask for a 1024 x 768 window.
mkdir -p "$SCRATCH/profile" "$SCRATCH/tmp"
COUNTS="$SCRATCH/frames.txt"
export USERPROFILE="$SCRATCH/profile" TMPDIR="$SCRATCH/tmp" NOX_NONINTERACTIVE=1 NOX_FPS_FILE="$COUNTS"
# The game's settings file in the profile, asking for a 1024 x 768 window; the settings
# it lacks take their defaults.
SAVE_DIR="$USERPROFILE/My Documents/Orlith/GlimmerWake"
mkdir -p "$SAVE_DIR"
printf '<Width>1024</Width>\n<Height>768</Height>\n<FullScreen>0</FullScreen>\n' > "$SAVE_DIR/Save.xml"
rm -f "$COUNTS"
# The time limit ends the game inside xvfb-run, so the server goes with it. Meanwhile the log
# is watched for the level's start and the loop's end, for the loop's rate.
xvfb-run -a -s "-screen 0 1280x1024x24" timeout -s INT "$SECONDS_RUN" env LD_PRELOAD="$SHIM" "$GAME" \
  >/dev/null 2>&1 &
RUN=$!
LEVEL_AT=""
ENDED_AT=""
while kill -0 "$RUN" 2>/dev/null; do
  LOG="$(ls "$TMPDIR"/NOXLog_* 2>/dev/null | head -n 1 || true)"
  if [ -n "$LOG" ]; then
    if [ -z "$LEVEL_AT" ] && grep -q "^GameState::Init | Initing Level" "$LOG"; then LEVEL_AT="$(date +%s.%N)"; fi
    if [ -z "$ENDED_AT" ] && grep -q "^Main | Main loop ended at level clock " "$LOG"; then ENDED_AT="$(date +%s.%N)"; fi
  fi
  sleep 0.05
done
wait "$RUN" || true
[ -s "$COUNTS" ] || { echo "fps.sh: no frames were counted" >&2; exit 1; }
# The game writes its settings back when it ends: the size it ran at.
if grep -q "<Width>1024</Width>" "$SAVE_DIR/Save.xml" && grep -q "<Height>768</Height>" "$SAVE_DIR/Save.xml"; then
  SIZE=1024x768
else
  SIZE="(window size not confirmed: $(tr -d '\n' < "$SAVE_DIR/Save.xml" | head -c 200))"
fi
awk -v warm="$WARMUP" -v size="$SIZE" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
  $1 >= warm && !t0 { t0 = $1; f0 = $2 }
  { t1 = $1; f1 = $2 }
  END {
    if (!t0 || t1 <= t0) { print "fps.sh: the run was too short to measure"; exit 1 }
    printf "level0 %s: %.1f frames per second (%d frames in %.1f s after %.0f s warm-up; load average %s)\n",
           size, (f1 - f0) / (t1 - t0), f1 - f0, t1 - t0, warm, load
  }' "$COUNTS"
LOG="$(ls "$TMPDIR"/NOXLog_* 2>/dev/null | head -n 1 || true)"
CLOCK="$(sed -n 's/^Main | Main loop ended at level clock \([0-9.e+-]*\).*/\1/p' "${LOG:-/dev/null}" | head -n 1)"
if [ -n "$LEVEL_AT" ] && [ -n "$ENDED_AT" ] && [ -n "$CLOCK" ]; then
  awk -v clock="$CLOCK" -v from="$LEVEL_AT" -v to="$ENDED_AT" 'BEGIN {
    printf "loop: level clock %.2f s over %.2f s of running: %.1f steps per second (60 keeps up)\n",
           clock, to - from, clock * 60 / (to - from) }'
else
  echo "fps.sh: the loop's rate could not be read from the log"
fi
