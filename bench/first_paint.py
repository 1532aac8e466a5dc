#!/usr/bin/env python3
"""Time from start to the first painted window of each window program, against a floor, in pairs.

usage: first_paint.py <program folder> --floor F --web-floor W [--shim S] [--pairs N] [Program...]
       first_paint.py <program folder> --text-floor T --document FILE [--shim S] [--pairs N]

Each program starts from a private program folder: the executables and libraries of the one given
with the shipped files of the tree's runtime/, laid out as the build lays them out
(cmake/assemble-program-folder.cmake), nothing of the user's, who edits those of the build's
program folder; with a preload shim that ends the process once its first top-level window has been
exposed and painted (bench/first_paint_shim.cpp, built beside the floors: --shim, default
libfirst_paint_shim.so in the floor's folder). Program and floor run alternately (A B A B ...)
after one warm-up run of each; printed per program: the median times and the median of the
per-pair ratios. The floor is a bare Qt window (F); the programs that show web pages are compared
with a bare window holding a web view (W). With --document, Orrindel opens FILE against a bare
window with a plain text control opening the same file (T). Run it under a display (xvfb-run -a).
Haltmere is left out: it asks the system to power off as it starts.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The tree, and the folders of the program folder that hold shipped files.
TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SHIPPED = ["ini", "zust", "html", "param"]

# program: (arguments, shows web pages)
PROGRAMS = {
    "Orrindel": (["zust/Orrindel.zurm"], False),
    "Calmira": ([], False),
    "Calforge": ([], False),
    "Quaymark": ([], False),
    "Tessaly": ([], False),
    "Foliant": ([], False),
    "Bellshift": ([], False),
    "Linkwell": (["-LUrlparam/Linkwell.LUrl"], True),  # without a list it has nothing to show
    "Vantrope": ([], True),
    "Bellmoor": ([], True),
}


def once(command, env, cwd):
    # No time-out here: waiting with one polls in steps of up to 50 ms, which would round every
    # time up to them (the shim ends a program that never paints after 30 s).
    start = time.perf_counter()
    done = subprocess.run(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    took = time.perf_counter() - start
    if done.returncode != 0:  # the shim ends a painted window with 0
        sys.stderr.buffer.write(done.stderr[-4000:])
        sys.exit("%s ended with status %d before its first paint" % (" ".join(command), done.returncode))
    return took


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--floor")
    parser.add_argument("--web-floor")
    parser.add_argument("--text-floor")
    parser.add_argument("--document")
    parser.add_argument("--shim")
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("programs", nargs="*")
    args = parser.parse_intermixed_args()
    if args.document:
        if not args.text_floor:
            parser.error("--document needs --text-floor")
        runs = {"Orrindel": ([os.path.abspath(args.document)], args.text_floor, "text floor")}
    else:
        if not args.floor or not args.web_floor:
            parser.error("--floor and --web-floor are needed")
        runs = {name: (arguments, args.web_floor if web else args.floor, "web floor" if web else "floor")
                for name, (arguments, web) in PROGRAMS.items()}
        unknown = [name for name in args.programs if name not in runs]
        if unknown:
            parser.error("unknown program: %s (known: %s)" % (" ".join(unknown), " ".join(runs)))
    any_floor = next(iter(runs.values()))[1]
    if not args.shim:
        args.shim = os.path.join(os.path.dirname(os.path.abspath(any_floor)), "libfirst_paint_shim.so")
    args.bin = os.path.abspath(args.bin)
    args.shim = os.path.abspath(args.shim)
    if not os.path.exists(args.shim):
        sys.exit("no shim at %s: build it with cmake --build <build> --target first_paint_shim" % args.shim)
    if "DISPLAY" not in os.environ and "WAYLAND_DISPLAY" not in os.environ:
        sys.exit("no display: run it under xvfb-run -a")

    work = tempfile.mkdtemp(prefix="sorvane-first-paint-")
    try:
        # A private program folder (and ../param beside it) and home: the shipped files as the
        # build lays them out, with the build's executables and libraries.
        subprocess.run(["cmake", "-DSOURCE=" + os.path.join(TREE, "runtime"), "-DBUILD=" + work, "-P",
                        os.path.join(TREE, "cmake", "assemble-program-folder.cmake")], check=True)
        bin_copy = os.path.join(work, "bin")
        shutil.copytree(args.bin, bin_copy, symlinks=True, dirs_exist_ok=True, ignore=lambda folder, names:
                        SHIPPED if os.path.abspath(folder) == args.bin else [])
        home = os.path.join(work, "home")
        os.mkdir(home)
        env = dict(os.environ, LD_PRELOAD=args.shim, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local"))

        for name in list(runs) if args.document else args.programs or list(runs):
            arguments, floor_path, floor_name = runs[name]
            program = [os.path.join(bin_copy, name)] + arguments
            floor = [os.path.abspath(floor_path)] + (arguments if args.document else [])
            once(program, env, bin_copy)  # warm the caches
            once(floor, env, bin_copy)
            a, b = [], []
            for _ in range(args.pairs):
                a.append(once(program, env, bin_copy))
                b.append(once(floor, env, bin_copy))
            ratios = [x / y for x, y in zip(a, b)]
            print("%-10s %6.3f s   %-10s %6.3f s   ratio %.2f  (median of %d pairs; ratios %s)"
                  % (name, statistics.median(a), floor_name, statistics.median(b),
                     statistics.median(ratios), args.pairs, " ".join("%.2f" % r for r in ratios)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
