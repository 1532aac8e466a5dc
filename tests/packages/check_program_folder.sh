#!/usr/bin/env bash
# Checks the program folder as the programs load it:
#  1. Quaymark, Foliant and Linkwell have the three component packages among their needed libraries;
#  2. no symbol of ours is defined in more than one shared library of the folder, and a program that
#     loads the packages defines none that a library it loads defines too;
#  3. every package resolves all its symbols on its own (ldd -r);
#  4. a package shows only its classes (and the routines listed here), nothing of its inside.
# usage: check_program_folder.sh <program folder>
set -uo pipefail
bin=${1:?usage: check_program_folder.sh <program folder>}
cd "$bin" || exit 2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

packages=(libsor07Ctrls70.so libsor07ShLib70.so libsor07SGrid70.so)
programs=(Quaymark Foliant Linkwell)

# The strong definitions (code, data, constants) of our namespace in a dynamic symbol table, one
# demangled name a line; "vtable for X" and the like count as X.
strong_symbols() {
    nm -D --defined-only "$@" | awk '$2 ~ /^[TDBR]$/ {print $3}' | c++filt |
        sed -E 's/^(vtable for|typeinfo for|typeinfo name for|VTT for|guard variable for|non-virtual thunk to|virtual thunk to) //' |
        grep '^sorvane::' | sort -u
}

for program in "${programs[@]}"; do
    [ -x "$program" ] || { fail "$program is not in $bin"; continue; }
    needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    for package in "${packages[@]}"; do
        grep -qx "$package" <<<"$needed" || fail "$program does not load $package at start"
    done
done

declare -A owner=()
for library in *.so; do
    while IFS= read -r symbol; do
        if [ -n "${owner[$symbol]:-}" ]; then
            fail "$symbol is defined in ${owner[$symbol]} and in $library"
        else
            owner[$symbol]=$library
        fi
    done < <(strong_symbols "$library")
done

for program in "${programs[@]}"; do
    [ -x "$program" ] || continue
    # What the program defines itself, less what it exports (a copy relocation of a library's data).
    exported=$(nm -D --defined-only "$program" | awk '{print $3}' | c++filt | sort -u)
    while IFS= read -r symbol; do
        [ -n "${owner[$symbol]:-}" ] || continue
        grep -qxF "$symbol" <<<"$exported" && continue
        fail "$program defines $symbol, which ${owner[$symbol]} defines too"
    done < <(nm --defined-only "$program" | awk '$2 ~ /^[TDBR]$/ {print $3}' | c++filt | grep '^sorvane::' | sort -u)
done

for package in "${packages[@]}"; do
    [ -f "$package" ] || { fail "$package is not in $bin"; continue; }
    unresolved=$(ldd -r "$package" 2>&1 | grep -E 'undefined symbol|not found')
    [ -z "$unresolved" ] || fail "$package does not resolve on its own: $(head -3 <<<"$unresolved")"
    # Members of classes only, besides the routines the programs call by name.
    while IFS= read -r symbol; do
        case "$symbol" in
            sorvane::controls::allSysMenuCommands\(*) ;;
            *) fail "$package exports $symbol, which is not a member of a class" ;;
        esac
    done < <(strong_symbols "$package" | grep -vE '^sorvane::[a-z]+::[A-Za-z_][A-Za-z0-9_]*::')
done

grep -qx 'sorvane::controls::TplButton::staticMetaObject' < <(strong_symbols libsor07Ctrls70.so) ||
    fail "libsor07Ctrls70.so does not export TplButton"
grep -qx 'sorvane::controls::TShellSystemMenu::staticMetaObject' < <(strong_symbols libsor07ShLib70.so) ||
    fail "libsor07ShLib70.so does not export TShellSystemMenu"
grep -qx 'sorvane::grid::TStrColGrid::staticMetaObject' < <(strong_symbols libsor07SGrid70.so) ||
    fail "libsor07SGrid70.so does not export TStrColGrid"

if [ "$failures" -gt 0 ]; then
    echo "$failures problem(s) in $bin"
    exit 1
fi
echo "program folder $bin: packages loaded at start, one definition of each symbol, packages resolve on their own"
