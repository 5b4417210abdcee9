#!/usr/bin/env bash
# The fuzz targets of the parsers (fuzz/), built with clang in build/fuzz.
#   scripts/fuzz.sh TARGET SECONDS   runs one target for a while, looking for inputs that
#                                    crash it, leak, hit undefined behaviour or break a round
#                                    trip, e.g. scripts/fuzz.sh LevelFile 600
#   scripts/fuzz.sh --corpora        builds every target and runs each over its committed
#                                    corpus only (no new inputs); the test script runs the
#                                    same corpora in the sanitizer build, without libFuzzer
# TARGET is one of the names in fuzz/CMakeLists.txt (with or without the "fuzz_" prefix). The
# committed seeds in fuzz/corpus/TARGET are only read; new inputs go to
# build/fuzz/corpus/TARGET, crashes to build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

# The list may run over several lines.
targets=$(awk '/^set\(NOX_FUZZ_TARGETS/ { f = 1 } f { print } f && /\)/ { exit }' fuzz/CMakeLists.txt |
  sed 's/set(NOX_FUZZ_TARGETS//; s/)//' | xargs)
usage() {
  echo "usage: $0 TARGET SECONDS | $0 --corpora    targets: $targets" >&2
  exit 2
}

configure() {
  ./scripts/install-deps.sh
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DNOX_FUZZ=ON -DNOX_BUILD_TESTS=OFF -DNOX_WERROR=ON >/dev/null
}
export NOX_NONINTERACTIVE=1

if [ $# -eq 1 ] && [ "$1" = "--corpora" ]; then
  configure
  cmake --build build/fuzz --target nox_fuzz -j "$(nproc)"
  exec ctest --test-dir build/fuzz -j "$(nproc)" --output-on-failure --timeout 300
fi

[ $# -eq 2 ] || usage
target="${1#fuzz_}"
seconds="$2"
[[ " $targets " == *" $target "* ]] || usage
[[ "$seconds" =~ ^[0-9]+$ ]] || usage

configure
cmake --build build/fuzz --target "fuzz_$target" -j "$(nproc)"
# Absolute paths: a target works in a scratch folder of its own.
root="$PWD"
mkdir -p "build/fuzz/corpus/$target" build/fuzz/artifacts
exec "$root/build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$root/build/fuzz/artifacts/" \
  "$root/build/fuzz/corpus/$target" "$root/fuzz/corpus/$target"
