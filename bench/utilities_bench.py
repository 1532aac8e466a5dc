#!/usr/bin/env python3
"""Times Cindor against find and Dunmere against du, in pairs, on trees of several sizes.

usage: utilities_bench.py <program folder> [--trees 20k,200k,1m,chain] [--pairs N] [--cpus LIST]
                          [--work DIR | --keep DIR]

Trees (built in a temporary folder under --work and removed afterwards, or with --keep built once
into DIR/<tree> and used again by later runs, until DIR is removed):
  20k    20,000 files: 2,000 folders (fan-out 10) of 10 files each
  200k   200,000 files in 20,000 folders
  1m     1,000,000 files in 100,000 folders
  chain  one chain of 300 nested folders, 10 files in each (a chain cannot be walked in parallel)
Files are sparse (their sizes are set, no data is written), so a large tree costs little disk; the
1m tree takes about 1.1 million inodes.

--cpus pins this script, and so both sides of every pair, to those processors (taskset's list
form, "4-7" or "2,3"): the tools take one thread per processor they may use.

For each tree both sides must agree (the same hits; Dunmere's sum equal to the tree's bytes). Each
command runs once to warm the cache, then the pairs run: ours, theirs, ours, theirs... (output to
/dev/null). Printed per pair of commands: the median time of each side and the median of the
per-pair ratios (ours / theirs: below 1.0 is faster).
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SEARCH = "text"
TREES = {
    "20k": (2000, 10),
    "200k": (20000, 10),
    "1m": (100000, 10),
    "chain": (300, 10),
}


def build_tree(root, folders, files_per_folder, chain):
    paths = [root]
    for i in range(1, folders):
        parent = paths[i - 1] if chain else paths[(i - 1) // 10]
        path = os.path.join(parent, "d%05d" % i)
        os.mkdir(path)
        paths.append(path)
    size = 0
    for i, folder in enumerate(paths):
        for j in range(files_per_folder):
            # Every tenth name holds the search text, in mixed case.
            name = ("Note_TeXt_%05d.txt" % i) if j == 0 else ("f%05d_%02d.dat" % (i, j))
            length = (i * 7 + j * 131) % 4096
            fd = os.open(os.path.join(folder, name), os.O_WRONLY | os.O_CREAT, 0o644)
            os.ftruncate(fd, length)
            os.close(fd)
            size += length
    return len(paths), len(paths) * files_per_folder, size


def cpu_list(text):
    cpus = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        cpus.update(range(int(first), int(last or first) + 1))
    return cpus


def built_tree(path, tree_name):
    """Builds the tree `tree_name` into the empty folder `path`: (folders, files, bytes)."""
    started = time.perf_counter()
    folders, per_folder = TREES[tree_name]
    folders, files, size = build_tree(path, folders, per_folder, tree_name == "chain")
    print("%s: %d folders, %d files, %d bytes (built in %.1f s into %s)"
          % (tree_name, folders, files, size, time.perf_counter() - started, path))
    return folders, files, size


def kept_tree(keep, tree_name):
    """The tree `tree_name` under `keep`, built the first time: (path, folders, files, bytes)."""
    path = os.path.join(keep, tree_name)
    facts = os.path.join(keep, tree_name + ".json")
    if os.path.exists(facts):
        with open(facts) as f:
            folders, files, size = json.load(f)
        print("%s: %d folders, %d files, %d bytes (kept in %s)" % (tree_name, folders, files, size, path))
        return path, folders, files, size
    shutil.rmtree(path, ignore_errors=True)  # a build that was cut short
    os.makedirs(path)
    folders, files, size = built_tree(path, tree_name)
    with open(facts, "w") as f:
        json.dump([folders, files, size], f)
    return path, folders, files, size


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def lines(command):
    return subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout.splitlines()


def compare(name, ours, theirs, pairs):
    timed(ours)  # warm the cache
    timed(theirs)
    a, b, ratios = [], [], []
    for _ in range(pairs):
        x = timed(ours)
        y = timed(theirs)
        a.append(x)
        b.append(y)
        ratios.append(x / y)
    print("  %-8s %8.3f s   %-5s %8.3f s   ratio %.2f  (median of %d pairs; ratios %s)"
          % (name, statistics.median(a), os.path.basename(theirs[0]), statistics.median(b),
             statistics.median(ratios), pairs, " ".join("%.2f" % r for r in ratios)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--trees", default="20k,200k,1m,chain")
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--cpus", default=None)
    parser.add_argument("--work", default=None)
    parser.add_argument("--keep", default=None)
    args = parser.parse_args()
    if args.pairs < 1:
        sys.exit("--pairs: at least 1")
    if args.cpus:
        os.sched_setaffinity(0, cpu_list(args.cpus))
    cpus = sorted(os.sched_getaffinity(0))
    # Other work on those processors takes more from the tools (one thread per processor) than
    # from find and du (one thread): the load is printed with the figures.
    print("on %d processors (%s); load average %.1f" % (len(cpus), ",".join(map(str, cpus)), os.getloadavg()[0]))

    cindor = os.path.join(args.bin, "Cindor")
    dunmere = os.path.join(args.bin, "Dunmere")
    for program in (cindor, dunmere):
        if not os.access(program, os.X_OK):
            sys.exit("missing: " + program)
    find = shutil.which("find")
    du = shutil.which("du")

    for tree_name in args.trees.split(","):
        if tree_name not in TREES:
            sys.exit("unknown tree: %s (%s)" % (tree_name, ",".join(TREES)))
        work = None
        try:
            if args.keep:
                tree, folders, files, size = kept_tree(args.keep, tree_name)
            else:
                work = tempfile.mkdtemp(prefix="sorvane-bench-", dir=args.work)
                tree = os.path.join(work, "tree")
                os.mkdir(tree)
                folders, files, size = built_tree(tree, tree_name)

            # Deep enough for the chain: the default depth of Cindor is 256.
            cindor_cmd = [cindor, SEARCH, "-L1000", tree]
            find_cmd = [find, tree, "-iname", "*%s*" % SEARCH]
            dunmere_cmd = [dunmere, "-L0", tree]
            du_cmd = [du, "-s", "--apparent-size", "-B1", tree]

            # Both sides must agree on what they find.
            ours, theirs = sorted(lines(cindor_cmd)), sorted(lines(find_cmd))
            if ours != theirs:
                sys.exit("Cindor and find disagree: %d against %d lines" % (len(ours), len(theirs)))
            total = int(lines(dunmere_cmd)[0].split()[0].replace(b",", b""))
            if total != size:
                sys.exit("Dunmere sums %d bytes, the tree holds %d" % (total, size))

            compare("Cindor", cindor_cmd, find_cmd, args.pairs)
            compare("Dunmere", dunmere_cmd, du_cmd, args.pairs)
        finally:
            if work:
                shutil.rmtree(work, ignore_errors=True)
    print("load average %.1f" % os.getloadavg()[0])

if __name__ == "__main__":
    main()
