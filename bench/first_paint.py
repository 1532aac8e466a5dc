#!/usr/bin/env python3
"""Time from start to the first painted window of each window program, against a floor, in pairs.

usage: first_paint.py <program folder> --floor F --web-floor W [--shim S] [--pairs N] [Program...]

Each program starts from a private copy of the program folder (its shipped ini files, nothing of
the user's) with a preload shim that ends the process once its first top-level window has been
exposed and painted (the first-paint tool's shim: --shim, default
$XDG_CACHE_HOME/first-paint/libfirst_paint_shim.so). Program and floor run alternately (A B A B ...)
after one warm-up run of each; printed per program: the median times and the median of the
per-pair ratios. The floor is a bare Qt window (F); the programs that show web pages are compared
with a bare window holding a web view (W). Run it under a display (xvfb-run -a).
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
    subprocess.run(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    cache = os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache"))
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--floor", required=True)
    parser.add_argument("--web-floor", required=True)
    parser.add_argument("--shim", default=os.path.join(cache, "first-paint", "libfirst_paint_shim.so"))
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("programs", nargs="*")
    args = parser.parse_intermixed_args()
    for name in ("bin", "floor", "web_floor", "shim"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    if not os.path.exists(args.shim):
        sys.exit("no shim at %s (the first-paint tool builds it on its first run)" % args.shim)
    if "DISPLAY" not in os.environ and "WAYLAND_DISPLAY" not in os.environ:
        sys.exit("no display: run it under xvfb-run -a")

    work = tempfile.mkdtemp(prefix="sorvane-first-paint-")
    try:
        # A private program folder (and ../param beside it) and home.
        bin_copy = os.path.join(work, "bin")
        shutil.copytree(args.bin, bin_copy, symlinks=True)
        parent = os.path.dirname(os.path.abspath(args.bin))
        if os.path.isdir(os.path.join(parent, "param")):
            shutil.copytree(os.path.join(parent, "param"), os.path.join(work, "param"), symlinks=True)
        home = os.path.join(work, "home")
        os.mkdir(home)
        env = dict(os.environ, LD_PRELOAD=args.shim, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local"))
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"  # the web engine's sandbox refuses the superuser

        for name in args.programs or list(PROGRAMS):
            arguments, web = PROGRAMS[name]
            program = [os.path.join(bin_copy, name)] + arguments
            floor = [args.web_floor if web else args.floor]
            once(program, env, bin_copy)  # warm the caches
            once(floor, env, bin_copy)
            a, b = [], []
            for _ in range(args.pairs):
                a.append(once(program, env, bin_copy))
                b.append(once(floor, env, bin_copy))
            ratios = [x / y for x, y in zip(a, b)]
            print("%-10s %6.3f s   %-9s %6.3f s   ratio %.2f  (median of %d pairs; ratios %s)"
                  % (name, statistics.median(a), "web floor" if web else "floor", statistics.median(b),
                     statistics.median(ratios), args.pairs, " ".join("%.2f" % r for r in ratios)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
