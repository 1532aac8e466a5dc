# Lays the shipped files of runtime/ into the program folder, keeping what the user changed there
# (cmake -DSOURCE=<runtime/> -DBUILD=<build folder> -P assemble-program-folder.cmake).
#
#   runtime/ini, zust, html, param  ->  <build>/bin/ini, zust, html, param
#   runtime/parent/*                ->  <build>/*  (the programs' ../param/)
#
# The program folder is where the user edits settings and keeps diaries, timers and run lists, so
# a shipped file is installed only where the folder has none, or where the file there is still
# byte-equal to what an earlier assembly installed: <build>/runtime-installed.txt holds the SHA-256
# of the last shipped version of every file ("<hash>  <path below the build folder>"). A file that
# differs from both is the user's and stays. When this tree ships a version of it the user has not
# been offered yet, that version goes to <build>/runtime-new/<same path> (never beside the user's
# file, where the programs would list it) and <build>/runtime-new.txt, which scripts/run prints,
# names it until the user deletes it there or takes it over. In a build folder from before this
# list (no runtime-installed.txt), a file equal to the shipped one is recorded and one that differs
# counts as the user's.
#
# Names of shipped files hold no ";" (a CMake list separator).
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCE BUILD)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "assemble-program-folder: ${var} is not set")
  endif()
endforeach()

set(state_file "${BUILD}/runtime-installed.txt")
set(notice_file "${BUILD}/runtime-new.txt")
set(new_root "${BUILD}/runtime-new")
set(scratch "${BUILD}/.runtime-assembly.tmp")

# The recorded hashes, by a digest of the path (a variable name holds only some characters).
if(EXISTS "${state_file}")
  file(STRINGS "${state_file}" lines)
  foreach(line IN LISTS lines)
    string(LENGTH "${line}" length)
    if(length LESS 67)
      continue()
    endif()
    string(SUBSTRING "${line}" 0 64 hash)
    string(SUBSTRING "${line}" 66 -1 path)
    string(MD5 key "${path}")
    set("recorded_${key}" "${hash}")
  endforeach()
endif()

# Copies `from` to `to` through a scratch file in the build folder and a rename, so that `to` is
# never seen half written and nothing temporary is left in the program folder.
function(put from to)
  get_filename_component(folder "${to}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${from}" "${scratch}")
  file(RENAME "${scratch}" "${to}")
endfunction()

# Every shipped file, as "<source file>|<path below the build folder>".
set(shipped "")
foreach(area ini zust html param)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE}/${area}" "${SOURCE}/${area}/*")
  foreach(f IN LISTS files)
    list(APPEND shipped "${SOURCE}/${area}/${f}|bin/${area}/${f}")
  endforeach()
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE}/parent" "${SOURCE}/parent/*")
foreach(f IN LISTS files)
  list(APPEND shipped "${SOURCE}/parent/${f}|${f}")
endforeach()
file(MAKE_DIRECTORY "${BUILD}/bin/ini" "${BUILD}/bin/zust" "${BUILD}/bin/html" "${BUILD}/bin/param")

set(state "")
set(offered "")
set(notice "")
foreach(entry IN LISTS shipped)
  string(FIND "${entry}" "|" bar REVERSE)
  string(SUBSTRING "${entry}" 0 ${bar} source)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${entry}" ${bar} -1 path)
  set(target "${BUILD}/${path}")
  set(pending "${new_root}/${path}")
  file(SHA256 "${source}" new_hash)
  string(MD5 key "${path}")
  set(old_hash "${recorded_${key}}")

  set(present FALSE)
  set(current "")
  if(IS_SYMLINK "${target}" OR EXISTS "${target}")
    set(present TRUE)
    if(EXISTS "${target}" AND NOT IS_DIRECTORY "${target}")
      file(SHA256 "${target}" current)
    endif()
  endif()

  if(NOT present OR (NOT "${current}" STREQUAL "" AND "${current}" STREQUAL "${old_hash}"))
    # Missing, or as an earlier assembly left it: the shipped version.
    if(NOT "${current}" STREQUAL "${new_hash}")
      put("${source}" "${target}")
    endif()
    file(REMOVE "${pending}")
  elseif("${current}" STREQUAL "${new_hash}")
    # The user's file is the shipped one (again): nothing is pending.
    file(REMOVE "${pending}")
  elseif(NOT "${old_hash}" STREQUAL "${new_hash}")
    # The user's file, and a shipped version not offered before.
    put("${source}" "${pending}")
    list(APPEND offered "${path}")
  endif()
  string(APPEND state "${new_hash}  ${path}\n")
  # The notice names every shipped version still waiting under runtime-new/.
  if(EXISTS "${pending}")
    string(APPEND notice "  ${target}\n      new: ${pending}\n")
  endif()
endforeach()

file(WRITE "${scratch}" "${state}")
file(RENAME "${scratch}" "${state_file}")

if(notice STREQUAL "")
  file(REMOVE "${notice_file}")
else()
  file(WRITE "${notice_file}"
    "The program folder keeps these files as you changed them; the version this tree ships is under runtime-new/:\n"
    "${notice}"
    "Take over what you want of the new version (diff shows what changed), then delete it from runtime-new/.\n"
    "To take the shipped version whole, delete your file instead: the next build installs it.\n")
endif()
if(NOT "${offered}" STREQUAL "")
  list(JOIN offered ", " names)
  message(NOTICE "Kept your changed ${names}: the shipped version is under ${new_root}/")
endif()
