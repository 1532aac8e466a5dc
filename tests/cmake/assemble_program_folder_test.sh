#!/usr/bin/env bash
# The program folder's assembly keeps what the user changed: run against a small shipped tree in a
# temporary folder, as builds of a user's tree would run it one after another (and side by side).
# The tree lies under a folder named "a[b c", as a checkout may: "[" and ";" mean something to
# CMake's lists and globs, and a space to a command line.
# usage: assemble_program_folder_test.sh <cmake> <cmake/assemble-program-folder.cmake>
set -uo pipefail
cmake=${1:?usage: assemble_program_folder_test.sh <cmake> <script>}
script=${2:?usage: assemble_program_folder_test.sh <cmake> <script>}
work=$(mktemp -d "${TMPDIR:-/tmp}/sorvane-assemble-XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
src="$work/a[b c/runtime"
build="$work/a[b c/build"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
assemble() {
    "$cmake" -DSOURCE="$src" -DBUILD="$build" -P "$script" >"$work/out" 2>&1 ||
        fail "the assembly failed: $(cat "$work/out")"
}
# expect <file below the build folder> <content>
expect() {
    if [ ! -f "$build/$1" ]; then
        fail "$1 is missing"
    elif [ "$(cat "$build/$1")" != "$2" ]; then
        fail "$1 holds '$(cat "$build/$1")', not '$2'"
    fi
}
absent() {
    [ ! -e "$build/$1" ] || fail "$1 is there"
}
notice_names() {
    grep -qF "$build/runtime-new/$1" "$build/runtime-new.txt" 2>/dev/null ||
        fail "the notice does not name runtime-new/$1"
}

mkdir -p "$src"/{ini,zust,html,param/calmira,parent/param}
printf 'Tracking=OFF' >"$src/ini/Orrindel.ini"
printf 'Shipped' >"$src/ini/Calmira.ini"
printf '.diary' >"$src/param/calmira/zuDiary.zust"
printf 'readme' >"$src/zust/Orrindel.zurm"
printf 'page' >"$src/html/Orrindel.html"
printf 'skeleton' >"$src/parent/param/CalforgeSkl.zust"
touch "$src/zust/.keep"

# A new build folder gets every shipped file, ../param beside bin/ included, and no notice.
assemble
expect bin/ini/Orrindel.ini 'Tracking=OFF'
expect bin/param/calmira/zuDiary.zust '.diary'
expect bin/html/Orrindel.html 'page'
expect param/CalforgeSkl.zust 'skeleton'
[ -f "$build/bin/zust/.keep" ] || fail "a hidden shipped file is missing"
absent runtime-new.txt

# What the user changed stays; a shipped file removed comes back; an unchanged one follows the tree.
printf 'Tracking=ON' >"$build/bin/ini/Orrindel.ini"
printf '.diary\r\n..my day' >"$build/bin/param/calmira/zuDiary.zust"
rm "$build/bin/zust/Orrindel.zurm"
printf 'page 2' >"$src/html/Orrindel.html"
assemble
expect bin/ini/Orrindel.ini 'Tracking=ON'
expect bin/param/calmira/zuDiary.zust $'.diary\r\n..my day'
expect bin/zust/Orrindel.zurm 'readme'
expect bin/html/Orrindel.html 'page 2'
absent runtime-new.txt
absent runtime-new

# A new shipped version of a file the user changed goes to runtime-new/, named by the notice (and
# said by the build) until the user deletes it there; it is not offered again.
printf 'Tracking=OFF\nLevelHigh=10' >"$src/ini/Orrindel.ini"
assemble
expect bin/ini/Orrindel.ini 'Tracking=ON'
expect runtime-new/bin/ini/Orrindel.ini $'Tracking=OFF\nLevelHigh=10'
notice_names bin/ini/Orrindel.ini
grep -q 'Orrindel.ini' "$work/out" || fail "the build does not say it kept Orrindel.ini"
[ -z "$(ls -A "$build/bin/ini" | grep -vx 'Orrindel.ini\|Calmira.ini')" ] ||
    fail "something was put beside the ini files: $(ls -A "$build/bin/ini")"
assemble
notice_names bin/ini/Orrindel.ini
rm "$build/runtime-new/bin/ini/Orrindel.ini"
assemble
absent runtime-new.txt
absent runtime-new/bin/ini/Orrindel.ini
expect bin/ini/Orrindel.ini 'Tracking=ON'

# Taking the shipped version over clears what was waiting, and the file follows the tree again.
printf 'Tracking=OFF\nLevelHigh=12' >"$src/ini/Orrindel.ini"
assemble
notice_names bin/ini/Orrindel.ini
cp "$build/runtime-new/bin/ini/Orrindel.ini" "$build/bin/ini/Orrindel.ini"
assemble
absent runtime-new/bin/ini/Orrindel.ini
absent runtime-new.txt
printf 'Tracking=OFF\nLevelHigh=14' >"$src/ini/Orrindel.ini"
assemble
expect bin/ini/Orrindel.ini $'Tracking=OFF\nLevelHigh=14'

# A build folder from before the list of installed files: a file equal to the shipped one is the
# shipped one (it follows later versions); one that differs is the user's.
rm "$build/runtime-installed.txt"
printf 'Mine' >"$build/bin/ini/Calmira.ini"
assemble
expect bin/ini/Calmira.ini 'Mine'
expect runtime-new/bin/ini/Calmira.ini 'Shipped'
notice_names bin/ini/Calmira.ini
printf 'readme 2' >"$src/zust/Orrindel.zurm"
assemble
expect bin/zust/Orrindel.zurm 'readme 2'

# Names that CMake reads as list separators or brackets, non-ASCII names (UTF-8, and bytes that are
# no UTF-8), a space: each is laid in, recorded, and followed when the tree changes it.
names=('日本語.ini' 'x;y.ini' 'a[b.ini' 'c]d.ini' 'two words.ini' $'\x93\xfa.ini' '100%5B.ini')
for name in "${names[@]}"; do printf 'v1 %s' "$name" >"$src/ini/$name"; done
mkdir -p "$src/param/p;q[r"
printf 'v1 deep' >"$src/param/p;q[r/s]t.zust"
assemble
for name in "${names[@]}"; do expect "bin/ini/$name" "v1 $name"; done
expect 'bin/param/p;q[r/s]t.zust' 'v1 deep'
for name in "${names[@]}"; do printf 'v2 %s' "$name" >"$src/ini/$name"; done
printf 'v2 deep' >"$src/param/p;q[r/s]t.zust"
printf 'Mine' >"$build/bin/ini/x;y.ini"
assemble
for name in "${names[@]}"; do
    [ "$name" = 'x;y.ini' ] || expect "bin/ini/$name" "v2 $name"
done
expect 'bin/param/p;q[r/s]t.zust' 'v2 deep'
expect 'bin/ini/x;y.ini' 'Mine'
expect 'runtime-new/bin/ini/x;y.ini' 'v2 x;y.ini'
rm "$build/runtime-new/bin/ini/x;y.ini"

# A list written by an earlier build holds its paths unescaped, non-ASCII bytes included: those
# files still count as installed, so they follow the tree.
sed -n '/^#/d; p' "$build/runtime-installed.txt" | while IFS= read -r line; do
    path=${line:66}
    printf '%s  %b\n' "${line:0:64}" "${path//%/\\x}"
done >"$work/old-list"
mv "$work/old-list" "$build/runtime-installed.txt"
for name in "${names[@]}"; do printf 'v3 %s' "$name" >"$src/ini/$name"; done
assemble
for name in "${names[@]}"; do
    [ "$name" = 'x;y.ini' ] || expect "bin/ini/$name" "v3 $name"
done
expect 'bin/ini/x;y.ini' 'Mine'

# A symbolic link the user put in place of a shipped file is the user's, even one that leads to the
# very bytes the last build installed: it stays a link, and the new version is offered.
cp "$build/bin/ini/日本語.ini" "$work/linked.ini"
ln -sf "$work/linked.ini" "$build/bin/ini/日本語.ini"
printf 'v4' >"$src/ini/日本語.ini"
assemble
[ -L "$build/bin/ini/日本語.ini" ] || fail "the user's link was replaced"
expect 'bin/ini/日本語.ini' 'v3 日本語.ini'
expect 'runtime-new/bin/ini/日本語.ini' 'v4'
notice_names 'bin/ini/日本語.ini'

# A pipe the user put in place of a shipped file is the user's too, and is never read: reading it
# would hold the build until something wrote to it.
rm "$build/bin/ini/Calmira.ini"
mkfifo "$build/bin/ini/Calmira.ini"
printf 'Shipped 2' >"$src/ini/Calmira.ini"
timeout 60 "$cmake" -DSOURCE="$src" -DBUILD="$build" -P "$script" >"$work/out" 2>&1 ||
    fail "the assembly with a pipe in the program folder failed or hung: $(cat "$work/out")"
[ -p "$build/bin/ini/Calmira.ini" ] || fail "the user's pipe was replaced"
expect 'runtime-new/bin/ini/Calmira.ini' 'Shipped 2'
rm "$build/bin/ini/Calmira.ini" "$build/runtime-new/bin/ini/Calmira.ini"

# as_shipped <when>: every shipped file is installed byte-equal, and the list of installed files
# names each of them once with the hash of those bytes.
as_shipped() {
    local file path line
    local -a paths=() hashes=()
    while IFS= read -r -d '' file; do
        path=${file#"$src"/}
        case $path in parent/*) path=${path#parent/} ;; *) path=bin/$path ;; esac
        cmp -s "$file" "$build/$path" || fail "$1: $path is not as shipped"
    done < <(find "$src" -type f -print0)
    while IFS= read -r line; do
        case $line in '#'*) continue ;; esac
        hashes+=("${line:0:64}")
        path=${line:66}
        printf -v path '%b' "${path//%/\\x}"
        paths+=("$build/$path")
    done <"$build/runtime-installed.txt"
    [ "${#paths[@]}" = "$(find "$src" -type f | wc -l)" ] || fail "$1: the list names ${#paths[@]} files"
    local i=0
    while IFS= read -r -d '' line; do
        [ "${line:0:64}" = "${hashes[i]}" ] || fail "$1: the list's hash of ${paths[i]} is not that of the file"
        i=$((i + 1))
    done < <(sha256sum -z -- "${paths[@]}")
}

# Builds started side by side after a change to every shipped file: each succeeds and leaves
# every file as shipped. (Scratch files of stopped runs go.)
rm -rf "$build"
assemble
mkdir "$build/.runtime-assembly"
touch "$build/.runtime-assembly/stopped.tmp" "$build/.runtime-assembly.tmp"
for round in 1 2 3; do
    while IFS= read -r -d '' file; do printf '\n%s' "$round" >>"$file"; done < <(find "$src" -type f -print0)
    for i in 1 2 3; do
        "$cmake" -DSOURCE="$src" -DBUILD="$build" -P "$script" >"$work/out$i" 2>&1 &
    done
    for i in 1 2 3; do wait -n || fail "round $round: an assembly failed: $(cat "$work"/out*)"; done
    as_shipped "round $round"
done
[ ! -e "$build/.runtime-assembly" ] && [ ! -e "$build/.runtime-assembly.tmp" ] ||
    fail "scratch files are left: $(ls -A "$build")"

# Nothing of the assembly's own is left in the program folder.
leftover=$(find "$build/bin" "$build/param" -name '*.tmp*')
[ -z "$leftover" ] || fail "left behind: $leftover"

if [ "$failures" -gt 0 ]; then
    echo "$failures problem(s)"
    exit 1
fi
echo "program folder assembly: the user's files kept, shipped ones laid in and offered"
