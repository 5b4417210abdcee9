#!/usr/bin/env bash
# Times the game's start and quit side by side with a minimal SDL and OpenGL program that
# opens the same fullscreen window, under one Xvfb (Mesa's software renderer), in turns:
#   start: from the launch to the first presented frame (the first buffer swap);
#   quit:  from a termination signal, sent once the program has presented a few frames
#          (and the game runs its first level), to the end of the process.
# Prints the median of each over the runs and the game's times over the minimal program's;
# the aim is 1.5 times or less for both. A measurement, reported, never a pass/fail check.
#
#     scripts/startquit.sh [game binary] [runs]
#
# The default binary is build/editor/GlimmerWake. Each game run starts with a fresh profile,
# as a new player's first start does. The minimal program, the timing launcher and a small
# preloaded library that notes the swaps are compiled into the binary's folder on first use.
set -euo pipefail
# A binary given on the command line is taken from where the script was called; the
# default one lies in the checkout.
GAME="${1:-}"
[ -z "$GAME" ] || GAME="$(realpath -m -- "$GAME")"
cd "$(dirname "$0")/.."
GAME="${GAME:-$PWD/build/editor/GlimmerWake}"
RUNS="${2:-5}"
[ -x "$GAME" ] || { echo "startquit.sh: no game binary at $GAME" >&2; exit 1; }
DIR="$(dirname "$GAME")"

SHIM="$DIR/startquit-swaps.so"
MINIMAL="$DIR/startquit-minimal"
LAUNCHER="$DIR/startquit-launch"
if [ ! -f "$SHIM" ] || [ ! -f "$MINIMAL" ] || [ ! -f "$LAUNCHER" ] || [ "$0" -nt "$SHIM" ]; then
  cat > "$SHIM.c" <<'EOF'
/* Notes the presented frames: after every swap, the monotonic time of the first swap and
   the number of swaps so far go to the file named by NOX_SWAP_FILE (rewritten in place). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

void SDL_GL_SwapWindow(void* window)
{
    static void (*real)(void*) = 0;
    static double first = -1.0;
    static long swaps = 0;
    if (!real)
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    if (first < 0.0)
        first = t.tv_sec + t.tv_nsec * 1e-9;
    ++swaps;
    const char* name = getenv("NOX_SWAP_FILE");
    FILE* out = name ? fopen(name, "w") : 0;
    if (out)
    {
        fprintf(out, "%.6f %ld\n", first, swaps);
        fclose(out);
    }
}
EOF
  cat > "$MINIMAL.c" <<'EOF'
/* The least a game does to show a fullscreen OpenGL window: the same context attributes,
   a white frame as often as it can, and a clean end on a termination signal. */
#include <SDL.h>
#include <SDL_opengl.h>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_DisplayMode mode;
    SDL_GetDesktopDisplayMode(0, &mode);
    SDL_Window* window =
        SDL_CreateWindow("minimal", 0, 0, mode.w, mode.h, SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : 0;
    if (!context)
        return 1;
    int running = 1;
    while (running)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            running = running && event.type != SDL_QUIT;
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        SDL_Delay(16);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
EOF
  cat > "$LAUNCHER.c" <<'EOF'
/* startquit-launch SWAPFILE FRAMES READY TEXT PROGRAM: starts PROGRAM, waits for its first
   swap and for a file matching the pattern READY to hold TEXT ("-" for none), then for FRAMES
   more swaps, sends SIGTERM and waits for its end. Prints "start quit" in milliseconds, or nothing
   when the program never presented a frame or did not end. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <glob.h>
#include <signal.h>
#include <string.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static int ReadSwaps(const char* file, double* first, long* swaps)
{
    FILE* in = fopen(file, "r");
    if (!in)
        return 0;
    const int read = fscanf(in, "%lf %ld", first, swaps);
    fclose(in);
    return read == 2;
}

/* Whether a file matching the pattern holds the text. */
static int Ready(const char* pattern, const char* text)
{
    if (strcmp(pattern, "-") == 0)
        return 1;
    glob_t found;
    int ready = 0;
    if (glob(pattern, 0, 0, &found) == 0)
    {
        FILE* in = fopen(found.gl_pathv[0], "r");
        char line[512];
        while (in && !ready && fgets(line, sizeof(line), in))
            ready = strstr(line, text) != 0;
        if (in)
            fclose(in);
    }
    globfree(&found);
    return ready;
}

int main(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    const char* file = argv[1];
    const long frames = atol(argv[2]);
    const char* ready = argv[3];
    const char* text = argv[4];
    unlink(file);
    const double launched = Now();
    const pid_t child = fork();
    if (child == 0)
    {
        /* The program's own output would mix with the times. */
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execv(argv[5], argv + 5);
        _exit(127);
    }
    double first = 0.0;
    long swaps = 0;
    int status = 0;
    long readyAt = -1;
    while (!(ReadSwaps(file, &first, &swaps) && readyAt >= 0 && swaps >= readyAt + frames))
    {
        if (readyAt < 0 && swaps > 0 && Ready(ready, text))
            readyAt = swaps;
        if (waitpid(child, &status, WNOHANG) == child || Now() - launched > 300.0)
        {
            kill(child, SIGKILL);
            return 1;
        }
        usleep(1000);
    }
    const double signalled = Now();
    kill(child, SIGTERM);
    while (waitpid(child, &status, WNOHANG) != child)
    {
        if (Now() - signalled > 60.0)
        {
            kill(child, SIGKILL);
            return 1;
        }
        usleep(200);
    }
    printf("%.1f %.1f\n", (first - launched) * 1000.0, (Now() - signalled) * 1000.0);
    return 0;
}
EOF
  cc -shared -fPIC -O2 -o "$SHIM" "$SHIM.c" -ldl
  cc -O2 -o "$MINIMAL" "$MINIMAL.c" $(sdl2-config --cflags --libs) -lGL
  cc -O2 -o "$LAUNCHER" "$LAUNCHER.c"
fi

SCRATCH="$(mktemp -d /tmp/nox_startquit_XXXXXX)"
trap 'rm -rf "$SCRATCH"' EXIT
export NOX_NONINTERACTIVE=1 SHIM LAUNCHER MINIMAL GAME RUNS SCRATCH
# One display for every run; the two programs take turns, so both meet the same machine.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  for run in $(seq 1 "$RUNS"); do
    mkdir -p "$SCRATCH/game$run"
    game=$(USERPROFILE="$SCRATCH/game$run" TMPDIR="$SCRATCH/game$run" NOX_SWAP_FILE="$SCRATCH/swaps" \
           LD_PRELOAD="$SHIM" "$LAUNCHER" "$SCRATCH/swaps" 10 "$SCRATCH/game$run/NOXLog_*" \
           "GameState::Init | Initing Level" "$GAME" 2>/dev/null || true)
    minimal=$(NOX_SWAP_FILE="$SCRATCH/swaps" LD_PRELOAD="$SHIM" \
              "$LAUNCHER" "$SCRATCH/swaps" 10 - - "$MINIMAL" 2>/dev/null || true)
    echo "$run ${game:-- -} ${minimal:-- -}"
  done' > "$SCRATCH/times.txt"
awk -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  $2 != "-" && $4 != "-" { ++n; gs[n] = $2; gq[n] = $3; ms[n] = $4; mq[n] = $5 }
  END {
    if (!n) { print "startquit.sh: no run presented a frame and ended"; exit 1 }
    s = median(gs, n); q = median(gq, n); s0 = median(ms, n); q0 = median(mq, n)
    printf "%-14s %12s %12s\n", "median of " n, "start (ms)", "quit (ms)"
    printf "%-14s %12.0f %12.0f\n", "game", s, q
    printf "%-14s %12.0f %12.0f\n", "minimal", s0, q0
    printf "%-14s %11.1fx %11.1fx   (aim: 1.5x or less; load average %s)\n", "game / minimal", s / s0, q / q0, load
  }' "$SCRATCH/times.txt"
