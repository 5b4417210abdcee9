#!/usr/bin/env bash
# Runs one test program on an X display of its own: a fresh Xvfb (1280 x 1024, 24 bits, as
# the test script's shared one) that ends with the program. The tests that drive the real
# game press keys, move the pointer, give the window the keyboard and read the screen back;
# on a display of their own they cannot disturb one another, so ctest runs them side by
# side instead of one at a time.
#
# Listing the tests needs no display, and without Xvfb the program runs on whatever DISPLAY
# says (and skips its display tests where there is none).
set -u
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac
command -v Xvfb >/dev/null || exec "$@"

scratch="$(mktemp -d)"
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
# Xvfb writes the number of the display it took once it accepts connections.
number=""
read -r -t 60 number <"$scratch/display" || true
if [ -z "$number" ]; then
  echo "own-display.sh: Xvfb did not start: $(cat "$scratch/xvfb.log")" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
  exit 1
fi
export DISPLAY=":$number"
# A run that stops the server (to hold the game in a round trip) says which one to continue.
export NOX_TEST_XVFB_PID="$xvfb"
# Mesa's software renderer starts a thread per core in every game; games side by side share
# the machine, so each renders on two.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
unset XAUTHORITY
"$@"
status=$?
# A stopped server ends only once it runs again.
kill "$xvfb" 2>/dev/null
kill -CONT "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$scratch"
exit "$status"
