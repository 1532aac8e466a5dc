#!/usr/bin/env bash
# The program folder's assembly keeps what the user changed: run against a small shipped tree in a
# temporary folder, as builds of a user's tree would run it one after another.
# usage: assemble_program_folder_test.sh <cmake> <cmake/assemble-program-folder.cmake>
set -uo pipefail
cmake=${1:?usage: assemble_program_folder_test.sh <cmake> <script>}
script=${2:?usage: assemble_program_folder_test.sh <cmake> <script>}
work=$(mktemp -d "${TMPDIR:-/tmp}/sorvane-assemble-XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
src=$work/runtime
build=$work/build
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

# Nothing of the assembly's own is left in the program folder.
leftover=$(find "$build/bin" "$build/param" -name '*.tmp*')
[ -z "$leftover" ] || fail "left behind: $leftover"

if [ "$failures" -gt 0 ]; then
    echo "$failures problem(s)"
    exit 1
fi
echo "program folder assembly: the user's files kept, shipped ones laid in and offered"
