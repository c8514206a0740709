#!/usr/bin/env bash
# CI: builds the libFuzzer entries with clang in build-fuzz/ (every library with coverage, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each entry for a bounded time on a copy of its corpus.  Any
# crash, sanitizer report, leak, hang (an input running longer than 10 s) or out-of-memory (above 2 GB)
# fails the run.  The entries run side by side, one process each.
#   tools/fuzz.sh [seconds per entry, default 60] [entry...]     (JOBS=n limits the build's jobs)
# What a run finds is merged with the committed corpus into build-fuzz/corpus-min/<entry>/ (libFuzzer's
# -merge=1, counting edges only, keeps a small set with the same edge coverage); compare it with
# tests/data/fuzz/<entry>/ before committing new inputs, and keep the corpora small.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
entries=("$@")
# By default every entry: each fuzz/fuzz_<entry>.cpp.
if [ ${#entries[@]} -eq 0 ]; then
    for f in "$top"/fuzz/fuzz_*.cpp; do f=${f##*/fuzz_}; entries+=("${f%.cpp}"); done
fi
build="$top/build-fuzz"

cmake -S "$top" -B "$build" -G Ninja -DVARLIX_FUZZ=ON -DVARLIX_BENCH=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${entries[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Nothing the entries do may touch the user's settings, files or bus: the data-port entry starts its
# own bus daemon and scratch folders; the others get scratch folders here.  libFuzzer often ends a
# process without its exit handlers, so the entries' temporary folders go below $work too.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen

pids=()
for e in "${entries[@]}"; do
    mkdir -p "$work/corpus/$e" "$work/artifacts/$e"
    cp -r "$top/tests/data/fuzz/$e/." "$work/corpus/$e/"
    "$build/fuzz/fuzz_$e" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/$e/" "$work/corpus/$e" >"$work/$e.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!entries[@]}"; do
    e=${entries[$i]}
    if wait "${pids[$i]}"; then
        summary=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$work/$e.log" | tail -1 || true)
        echo "fuzz_$e: passed  $summary"
    else
        failed=1
        echo "fuzz_$e: FAILED"
        tail -60 "$work/$e.log"
        for a in "$work/artifacts/$e"/*; do
            [ -f "$a" ] && echo "input: $(basename "$a") $(od -An -tx1 -v "$a" | tr -d '\n' | cut -c1-400)"
        done
    fi
done

# The smallest corpus with the coverage of the committed one and of what the run found.
for e in "${entries[@]}"; do
    rm -rf "$build/corpus-min/$e"
    mkdir -p "$build/corpus-min/$e"
    "$build/fuzz/fuzz_$e" -merge=1 -use_counters=0 -timeout=10 -rss_limit_mb=2048 "$build/corpus-min/$e" \
        "$top/tests/data/fuzz/$e" "$work/corpus/$e" >"$work/$e.merge.log" 2>&1 || true
    echo "fuzz_$e: $(ls "$top/tests/data/fuzz/$e" | wc -l) committed inputs, minimised set $(ls "$build/corpus-min/$e" | wc -l)"
done
exit $failed
