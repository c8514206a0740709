#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh             build/ (release with debug info)
#   ./test.sh --sanitize  build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
build="$top/build"
opts=()
if [ "${1:-}" = "--sanitize" ]; then
    build="$top/build-sanitize"
    opts=(-DVARLIX_SANITIZE=ON -DVARLIX_BENCH=OFF)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
"$top/tools/setup.sh" "$build" "${opts[@]}"

# Tests never touch the user's settings, files or bus.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
cd "$build"
exec dbus-run-session -- ctest --output-on-failure -j "$(nproc)"
