#!/usr/bin/env python3
"""Times Cindor against find and Dunmere against du on one tree, side by side in one run.

usage: utilities_bench.py <program folder> [--folders N] [--files-per-folder N] [--runs N]

Builds a tree of 20,000 folders (a tree of fan-out 10) with 10 files each in a temporary folder,
warms the cache with one run of each command, then runs the pairs alternately five times and prints
the median wall times and the ratios (ours / theirs: below 1.0 is faster). Output goes to /dev/null
for both sides. The tree is removed afterwards.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SEARCH = "text"


def build_tree(root, folders, files_per_folder):
    paths = [root]
    for i in range(1, folders):
        parent = paths[(i - 1) // 10]
        path = os.path.join(parent, "d%05d" % i)
        os.mkdir(path)
        paths.append(path)
    size = 0
    for i, folder in enumerate(paths):
        for j in range(files_per_folder):
            # Every tenth name holds the search text, in mixed case.
            name = ("Note_TeXt_%05d.txt" if j == 0 else "f%05d_%02d.dat") % ((i, j) if j else (i,))
            length = (i * 7 + j * 131) % 4096
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"x" * length)
            size += length
    return len(paths), len(paths) * files_per_folder, size


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def lines(command):
    return subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout.splitlines()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--folders", type=int, default=20000)
    parser.add_argument("--files-per-folder", type=int, default=10)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    cindor = os.path.join(args.bin, "Cindor")
    dunmere = os.path.join(args.bin, "Dunmere")
    for program in (cindor, dunmere):
        if not os.access(program, os.X_OK):
            sys.exit("missing: " + program)

    work = tempfile.mkdtemp(prefix="sorvane-bench-")
    try:
        tree = os.path.join(work, "tree")
        os.mkdir(tree)
        started = time.perf_counter()
        folders, files, size = build_tree(tree, args.folders, args.files_per_folder)
        print("tree: %d folders, %d files, %d bytes (built in %.1f s)"
              % (folders, files, size, time.perf_counter() - started))

        pairs = [
            ("Cindor " + SEARCH, [cindor, SEARCH, tree],
             "find -iname '*%s*'" % SEARCH, ["find", tree, "-iname", "*%s*" % SEARCH]),
            ("Dunmere -L0", [dunmere, "-L0", tree],
             "du -s --apparent-size -B1", ["du", "-s", "--apparent-size", "-B1", tree]),
        ]

        # Both sides must agree on what they find.
        ours = sorted(lines(pairs[0][1]))
        theirs = sorted(lines(pairs[0][3]))
        if ours != theirs:
            sys.exit("Cindor and find disagree: %d against %d lines" % (len(ours), len(theirs)))
        total = int(lines(pairs[1][1])[0].split()[0].replace(b",", b""))
        if total != size:
            sys.exit("Dunmere sums %d bytes, the tree holds %d" % (total, size))
        print("check: %d hits on both sides; Dunmere's sum matches the tree" % len(ours))

        for _, ours_cmd, _, theirs_cmd in pairs:  # warm the cache
            timed(ours_cmd)
            timed(theirs_cmd)

        print("%-16s %10s   %-28s %10s   %s" % ("ours", "median s", "theirs", "median s", "ratio"))
        for our_name, ours_cmd, their_name, theirs_cmd in pairs:
            ours_t, theirs_t = [], []
            for _ in range(args.runs):
                ours_t.append(timed(ours_cmd))
                theirs_t.append(timed(theirs_cmd))
            a, b = statistics.median(ours_t), statistics.median(theirs_t)
            print("%-16s %10.3f   %-28s %10.3f   %.2f" % (our_name, a, their_name, b, a / b))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
