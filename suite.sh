#!/usr/bin/env bash
# Builds the suite and starts it, or builds and runs every test.
#   ./suite.sh start [--user N]   build (release) and start the suite on the sample installation
#   ./suite.sh test               build with warnings as errors and the sanitizers, run every test
# For start, KEVUL_BIN names a folder of executables already built (no build
# then), and KEVUL_SAMPLE a machine folder to use in place of build/sample.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make ninja-build pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev arj tmux)

missing_packages() {
  local p out=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || out+=("$p")
  done
  echo "${out[@]:-}"
}

ensure_packages() {
  local missing
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
  else
    echo "Missing Debian packages. Install them with:"
    echo "  sudo apt-get install -y $missing"
    exit 1
  fi
}

# At most six jobs: the machine is shared.
jobs() { local n; n=$(nproc 2>/dev/null || echo 4); echo $((n < 6 ? n : 6)); }

case "${1:-}" in
  start)
    shift
    bin=${KEVUL_BIN:-}
    if [ -z "$bin" ]; then
      ensure_packages
      cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEVUL_TESTS=OFF >/dev/null
      cmake --build build/release -j "$(jobs)"
      bin=build/release/bin
    fi
    # The sample installation: a machine folder (drive C: with \KEVUL\,
    # the telematic folder, the accounting product's stand-in, the printer's
    # sink and the machine settings), made once from the sample's sources.
    sample=${KEVUL_SAMPLE:-build/sample}
    if [ ! -f "$sample/machine.ini" ]; then
      mkdir -p "$sample"
      "$bin/make_sample" "$sample" >/dev/null
    fi
    exec "$bin/kevul" --machine "$(cd "$sample" && pwd)/machine.ini" "$@"
    ;;
  test)
    ensure_packages
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEVUL_WERROR=ON -DKEVUL_SANITIZE=ON >/dev/null
    cmake --build build/test -j "$(jobs)"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir build/test --output-on-failure -j "$(jobs)"
    ;;
  *)
    echo "usage: $0 start | test" >&2
    exit 2
    ;;
esac
