# Lays the shipped files of runtime/ into the program folder, keeping what the user changed there
# (cmake -DSOURCE=<runtime/> -DBUILD=<build folder> -P assemble-program-folder.cmake).
#
#   runtime/ini, zust, html, param  ->  <build>/bin/ini, zust, html, param
#   runtime/parent/*                ->  <build>/*  (the programs' ../param/)
#
# The program folder is where the user edits settings and keeps diaries, timers and run lists, so
# a shipped file is installed only where the folder has none, or where the file there is still
# byte-equal to what an earlier assembly installed: <build>/runtime-installed.txt holds the SHA-256
# of the last shipped version of every file ("<hash>  <path below the build folder>", the path
# escaped as below). A file that differs from both is the user's and stays; so does a symbolic link
# the user put in place of a shipped file, whatever it leads to. When this tree ships a version of
# it the user has not been offered yet, that version goes to <build>/runtime-new/<same path> (never
# beside the user's file, where the programs would list it) and <build>/runtime-new.txt, which
# scripts/run prints, names it until the user deletes it there or takes it over. In a build folder
# from before this list (no runtime-installed.txt), a file equal to the shipped one is recorded and
# one that differs counts as the user's.
#
# Paths are carried one at a time, never inside a CMake list, whose separator ";" and brackets
# "[" "]" are bytes a name may hold: lists here hold only names escaped by escape_name(). Each run
# holds a lock on <build>/.runtime-assembly.lock (scripts/build also serialises whole builds) and
# copies through a scratch file of its own, and a file's hash is recorded from the copy it renamed
# into place.
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCE BUILD)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "assemble-program-folder: ${var} is not set")
  endif()
endforeach()

set(state_file "${BUILD}/runtime-installed.txt")
set(notice_file "${BUILD}/runtime-new.txt")
set(new_root "${BUILD}/runtime-new")
# The first line of a list written with escaped paths; a list without it is from an earlier build
# and holds its paths as they are.
set(state_header "# sorvane runtime-installed 2 (paths escaped as %XX)")

# escape_name(<var>): the value with "%", ";", "[", "]", "\", CR and LF written as %XX, so that it
# is one line and one element of a CMake list. unescape_name(<var>) undoes it.
function(escape_name var)
  set(text "${${var}}")
  string(REPLACE "%" "%25" text "${text}")
  string(REPLACE ";" "%3B" text "${text}")
  string(REPLACE "[" "%5B" text "${text}")
  string(REPLACE "]" "%5D" text "${text}")
  string(REPLACE "\\" "%5C" text "${text}")
  string(REPLACE "\r" "%0D" text "${text}")
  string(REPLACE "\n" "%0A" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
function(unescape_name var)
  set(text "${${var}}")
  string(REPLACE "%0A" "\n" text "${text}")
  string(REPLACE "%0D" "\r" text "${text}")
  string(REPLACE "%5C" "\\" text "${text}")
  string(REPLACE "%5D" "]" text "${text}")
  string(REPLACE "%5B" "[" text "${text}")
  string(REPLACE "%3B" ";" text "${text}")
  string(REPLACE "%25" "%" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# escaped_lines(<var> <text>): the lines of `text`, each escaped, as a list (an empty last line
# dropped).
function(escaped_lines var text)
  string(REGEX REPLACE "\n$" "" text "${text}")
  escape_name(text)
  string(REPLACE "%0A" ";" lines "${text}")
  set(${var} "${lines}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${BUILD}")
file(LOCK "${BUILD}/.runtime-assembly.lock" GUARD PROCESS)

# The scratch files of this run, in the build folder (the file system of the program folder, for
# the renames). What a stopped run left there goes: no other run is under way while this one
# holds the lock.
file(REMOVE_RECURSE "${BUILD}/.runtime-assembly")
file(REMOVE "${BUILD}/.runtime-assembly.tmp")  # the one scratch file of earlier versions
string(RANDOM LENGTH 12 run)
set(scratch "${BUILD}/.runtime-assembly/${run}.tmp")
file(MAKE_DIRECTORY "${BUILD}/.runtime-assembly")

# The recorded hashes, by a digest of the path (a variable name holds only some characters).
if(EXISTS "${state_file}")
  file(READ "${state_file}" text)
  escaped_lines(lines "${text}")
  set(escaped FALSE)
  foreach(line IN LISTS lines)
    unescape_name(line)
    if(line STREQUAL state_header)
      set(escaped TRUE)
      continue()
    endif()
    string(LENGTH "${line}" length)
    if(length LESS 67)
      continue()
    endif()
    string(SUBSTRING "${line}" 0 64 hash)
    string(SUBSTRING "${line}" 66 -1 path)
    if(escaped)
      unescape_name(path)
    endif()
    string(MD5 key "${path}")
    set("recorded_${key}" "${hash}")
  endforeach()
endif()

# put(<from> <to> <hash var>): copies `from` to `to` through the scratch file and a rename, so
# that `to` is never seen half written and nothing temporary is left in the program folder. The
# hash is that of the bytes now at `to`.
function(put from to hash_var)
  get_filename_component(folder "${to}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${from}" "${scratch}")
  file(SHA256 "${scratch}" hash)
  file(RENAME "${scratch}" "${to}")
  set(${hash_var} "${hash}" PARENT_SCOPE)
endfunction()

set(state "${state_header}\n")
set(offered "")
set(notice "")

# assemble(<source file> <path below the build folder>)
function(assemble source path)
  set(target "${BUILD}/${path}")
  set(pending "${new_root}/${path}")
  file(SHA256 "${source}" new_hash)
  string(MD5 key "${path}")
  set(old_hash "${recorded_${key}}")

  # A link is the user's whatever it leads to; a folder or anything else in the way is too.
  set(present FALSE)
  set(link FALSE)
  set(current "")
  if(IS_SYMLINK "${target}")
    set(present TRUE)
    set(link TRUE)
  elseif(EXISTS "${target}")
    set(present TRUE)
  endif()
  string(MD5 target_key "${target}")
  if(present AND NOT IS_DIRECTORY "${target}" AND EXISTS "${target}" AND NOT special_${target_key})
    file(SHA256 "${target}" current)
  endif()

  set(installed "${new_hash}")
  if(NOT present OR (NOT link AND NOT current STREQUAL "" AND current STREQUAL old_hash))
    # Missing, or as an earlier assembly left it: the shipped version.
    if(NOT current STREQUAL new_hash)
      put("${source}" "${target}" installed)
    endif()
    file(REMOVE "${pending}")
  elseif(current STREQUAL new_hash)
    # The user's file is the shipped one (again): nothing is pending.
    file(REMOVE "${pending}")
  elseif(NOT old_hash STREQUAL new_hash)
    # The user's file, and a shipped version not offered before.
    put("${source}" "${pending}" installed)
    set(offered "${offered}, ${path}" PARENT_SCOPE)
  endif()
  set(record "${path}")
  escape_name(record)
  set(state "${state}${installed}  ${record}\n" PARENT_SCOPE)
  # The notice names every shipped version still waiting under runtime-new/.
  if(EXISTS "${pending}")
    set(notice "${notice}  ${target}\n      new: ${pending}\n" PARENT_SCOPE)
  endif()
endfunction()

# Every shipped file, by find(1), not file(GLOB): a glob pattern reads "[" in the checkout's path
# as a class, and a glob joins the names it finds with ";". A name with a line break ends the run
# with a message (find prints "/" first on a line only then).
foreach(area ini zust html param)
  file(MAKE_DIRECTORY "${BUILD}/bin/${area}")
endforeach()
execute_process(COMMAND find "${SOURCE}" -mindepth 1 ( -path "*\n*" -printf "\n/\n" -quit )
                          -o -xtype f -printf "%P\n"
  OUTPUT_VARIABLE names RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "assemble-program-folder: cannot list ${SOURCE}")
endif()
escaped_lines(names "${names}")
list(SORT names)

# What stands in the program folder that is neither a file, a folder nor a link (a pipe, a
# socket, a device) is the user's and is never read: reading a pipe would hold the build.
execute_process(COMMAND find "${BUILD}/bin" "${BUILD}/param" -mindepth 1
                          ! -type f ! -type d ! -type l -printf "%p\n"
  OUTPUT_VARIABLE specials ERROR_QUIET)
escaped_lines(specials "${specials}")
foreach(special IN LISTS specials)
  unescape_name(special)
  string(MD5 key "${special}")
  set("special_${key}" TRUE)
endforeach()
foreach(name IN LISTS names)
  unescape_name(name)
  if(name STREQUAL "/")
    message(FATAL_ERROR "assemble-program-folder: a name below ${SOURCE} holds a line break")
  endif()
  string(FIND "${name}" "/" slash)
  if(slash LESS 0)
    continue()
  endif()
  string(SUBSTRING "${name}" 0 ${slash} area)
  math(EXPR slash "${slash} + 1")
  string(SUBSTRING "${name}" ${slash} -1 below)
  if(area MATCHES "^(ini|zust|html|param)$")
    assemble("${SOURCE}/${name}" "bin/${name}")
  elseif(area STREQUAL "parent")
    assemble("${SOURCE}/${name}" "${below}")
  endif()
endforeach()

file(WRITE "${scratch}" "${state}")
file(RENAME "${scratch}" "${state_file}")

if(notice STREQUAL "")
  file(REMOVE "${notice_file}")
else()
  file(WRITE "${scratch}"
    "The program folder keeps these files as you changed them; the version this tree ships is under runtime-new/:\n"
    "${notice}"
    "Take over what you want of the new version (diff shows what changed), then delete it from runtime-new/.\n"
    "To take the shipped version whole, delete your file instead: the next build installs it.\n")
  file(RENAME "${scratch}" "${notice_file}")
endif()
file(REMOVE_RECURSE "${BUILD}/.runtime-assembly")
if(NOT offered STREQUAL "")
  string(SUBSTRING "${offered}" 2 -1 names)
  message(NOTICE "Kept your changed ${names}: the shipped version is under ${new_root}/")
endif()
