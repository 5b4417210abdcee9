#!/usr/bin/env bash
# Installs what is missing, builds both configurations (and the sanitizer build of the
# editor-enabled one), and runs every test under Xvfb with no dialog able to block.
#   NOX_SKIP_ASAN=1   leaves the sanitizer build out (quicker local runs)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

JOBS="$(nproc)"
export NOX_NONINTERACTIVE=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

configure() { # dir, extra args...
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

configs=("editor:-DNOX_EDITOR=ON" "shipping:-DNOX_EDITOR=OFF")
if [ -z "${NOX_SKIP_ASAN:-}" ]; then
  configs+=("asan:-DNOX_EDITOR=ON -DNOX_SANITIZE=ON")
fi

status=0
for entry in "${configs[@]}"; do
  name="${entry%%:*}"; args="${entry#*:}"
  echo "=== $name: build"
  # shellcheck disable=SC2086
  configure "build/$name" $args
  cmake --build "build/$name" -j "$JOBS"
  echo "=== $name: test"
  if ! xvfb-run -a -s "-screen 0 1280x1024x24" \
      ctest --test-dir "build/$name" -j "$JOBS" --output-on-failure --timeout 300; then
    status=1
  fi
done
exit $status
