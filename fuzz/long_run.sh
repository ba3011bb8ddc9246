#!/usr/bin/env bash
# Long fuzz runs by hand. Builds the libFuzzer driver (clang, with
# AddressSanitizer and UndefinedBehaviorSanitizer) in build/fuzz and runs one
# target, from its committed corpus and a working corpus of its own, until it
# has run the inputs asked for. It stops by itself on a broken invariant or a
# sanitizer report, leaving the input as build/fuzz/crash-*.
#   fuzz/long_run.sh TARGET [INPUTS [libFuzzer options...]]
#   fuzz/long_run.sh commands 1000000 -max_len=512
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: fuzz/long_run.sh TARGET [INPUTS [libFuzzer options...]]}
runs=${2:-1000000}
shift $(( $# < 2 ? $# : 2 ))
[ -d "fuzz/corpus/$target" ] || { echo "no fuzz target $target (fuzz/corpus/$target)" >&2; exit 2; }
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKEVUL_FUZZER=ON -DKEVUL_TESTS=OFF -DKEVUL_BENCHMARKS=OFF >/dev/null
cmake --build build/fuzz -j "${JOBS:-6}" --target kevul_fuzz
work="build/fuzz/corpus/$target"
mkdir -p "$work"
KEVUL_FUZZ_TARGET="$target" exec build/fuzz/bin/kevul_fuzz -runs="$runs" -artifact_prefix=build/fuzz/ \
  -print_final_stats=1 "$@" "$work" "fuzz/corpus/$target"
