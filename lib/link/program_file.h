#pragma once
// What counts as a program on this system when a line of text is to be started: a regular file
// we may execute that holds an ELF object or a script with "#!". An execute bit alone does not
// make a program: files on vfat and NTFS drives carry it whatever they hold.

#include <string>
#include <string_view>

namespace sorvane::lib {

// True when `path` (code page 932) is a regular file with execute permission for us whose first
// bytes are "\x7F" "ELF" or "#!". FIFOs and devices are refused without being read.
bool IsProgramFile(std::string_view path);

// The program that the first word of `commandLine` names as a path, or "" when it names none: the
// words are split by the rules of the program starter (an unquoted path with blanks joined the
// Windows way); the first word must hold "/" (or a delimiter "\"), and a relative one is taken
// from the current folder. A bare name is no program here, whatever folder holds one of that name:
// prose begins with the programs' names ("Orrindel は…"). The file found must pass IsProgramFile.
std::string CommandLineProgram(std::string_view commandLine);

}  // namespace sorvane::lib
