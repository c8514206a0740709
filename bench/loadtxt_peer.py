#!/usr/bin/env python3
"""The peer of bench_pointfile: numpy.loadtxt on the same point file.

Writes the file bench_pointfile reads (two header lines, then n lines of "%.6f, %.6f, %.6f") and times
numpy.loadtxt on it: the median of several reads, in ms and MB/s.  Without numpy it says so and does
nothing else.

    python3 bench/loadtxt_peer.py [lines] [repeats] [path]
"""
import os
import statistics
import sys
import tempfile
import time


def write_file(path, lines):
    with open(path, "w", newline="\n") as f:
        f.write("name: bench\nprobe radius: 0.5\n")
        f.writelines("%.6f, %.6f, %.6f\n" % (i * 0.001, 100.0 - i * 0.002, 12.345678) for i in range(lines))


def main():
    lines = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    path = sys.argv[3] if len(sys.argv) > 3 else os.path.join(tempfile.gettempdir(), "varlix_peer_points.dat")
    try:
        import numpy
    except ImportError:
        print("numpy is not installed: no numpy.loadtxt figure")
        return 0
    write_file(path, lines)
    size = os.path.getsize(path)
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        data = numpy.loadtxt(path, delimiter=",", skiprows=2)
        times.append(time.perf_counter() - start)
        assert data.shape == (lines, 3)
    median = statistics.median(times)
    print("numpy %s loadtxt, %d lines, %.1f MB: median %.1f ms, %.0f MB/s (min %.1f, max %.1f ms)"
          % (numpy.__version__, lines, size / 1e6, median * 1e3, size / median / 1e6, min(times) * 1e3,
             max(times) * 1e3))
    if len(sys.argv) <= 3:
        os.remove(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
