#!/usr/bin/env bash
# Installs what is missing, builds both configurations (and the sanitizer build of the
# editor-enabled one), and runs every test under Xvfb with no dialog able to block. The
# sanitizer build's tests include every fuzz target run over its committed corpus (the
# libFuzzer build itself is scripts/fuzz.sh's).
#   NOX_SKIP_ASAN=1   leaves the sanitizer build out (quicker local runs)
#   NOX_SKIP_FUZZ=1   leaves the fuzz corpora out of the sanitizer build's tests
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

# Layers include only downwards; platform libraries stay in platform/.
python3 scripts/check-layers.py

JOBS="$(nproc)"
export NOX_NONINTERACTIVE=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths below the checkout hash as relative ones, so another clone on the same machine hits
# the same cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

configure() { # dir, optimisation flags, extra args...
  local dir="$1" flags="$2"; shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DNOX_BUILD_TESTS=ON -DNOX_WERROR=ON "$@" >/dev/null
}

# Optimised without debug information keeps the two plain builds quick on a small CI
# machine; the sanitizer build keeps its line numbers for the reports, and -O1 runs the
# whole-engine runs several times faster than no optimisation. (The leak checker's thread
# tracer once crashed at -O1 as Mesa's threads ended at the exit of the tests that draw;
# every test that starts Mesa in that build now has it draw on the calling thread.)
configs=("editor|-O2|-DNOX_EDITOR=ON" "shipping|-O2|-DNOX_EDITOR=OFF")
if [ -z "${NOX_SKIP_ASAN:-}" ]; then
  configs+=("asan|-O1 -g1|-DNOX_EDITOR=ON -DNOX_SANITIZE=ON")
fi

# How long the phase that just ended took, and how loaded the machine was at its end (the
# load averages over 1, 5 and 15 minutes), for whoever compares two runs.
took() { # phase, start in SECONDS
  echo "=== $1 took $((SECONDS - $2)) s; load $(cut -d' ' -f1-3 /proc/loadavg) on $JOBS cores"
}

status=0
for entry in "${configs[@]}"; do
  IFS='|' read -r name flags args <<<"$entry"
  echo "=== $name: build"
  start=$SECONDS
  # shellcheck disable=SC2086
  configure "build/$name" "$flags" $args
  cmake --build "build/$name" -j "$JOBS"
  took "$name: build" $start
  echo "=== $name: test"
  start=$SECONDS
  exclude=()
  if [ -n "${NOX_SKIP_FUZZ:-}" ]; then
    exclude=(-LE fuzz)
  fi
  if ! xvfb-run -a -s "-screen 0 1280x1024x24" \
      ctest --test-dir "build/$name" -j "$JOBS" --output-on-failure --timeout 600 "${exclude[@]}"; then
    status=1
  fi
  took "$name: test" $start
done
took "all" 0
exit $status
