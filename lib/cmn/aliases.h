#pragma once
// Alias tokens in paths and command lines: "[$PROGDIR$]" (the program folder without a trailing
// "/"), "[$INIFILE$]" (the program's ini file, once known) and "[$" + name + "$]" (key name of
// section [alias] in the alias file; when that is empty PROGDIR and INIFILE fall back as above and
// any other name to the environment variable of that name). Tokens match case-sensitively.
//
// The routines without an AppGlobals argument use the program's own ap00Cmn.

#include <string>
#include <string_view>

#include "lib/cmn/ap00_cmn.h"

namespace sorvane::lib {

// Whether a name that the alias file does not know is looked up in the environment. Callers that
// expand text from documents or lists of outside origin leave it out, so no environment value
// (a secret, a token) can reach their commands and URLs.
enum class AliasEnvironment { Use, Leave };

// Rounds of expansion at most: an alias that leads back to itself stops there, and the tokens
// still in the text stay as they are.
inline constexpr int kMaxAliasRounds = 32;
// An expansion that would grow the text beyond this (the longest command line Windows took)
// stops with the text as it stands, so a value that names itself twice cannot exhaust memory.
inline constexpr std::size_t kMaxExpandedBytes = 32767;

std::string ExpandAliases(std::string_view text, const AppGlobals& globals,
                          AliasEnvironment environment = AliasEnvironment::Use);
std::string ExpandAliases(std::string_view text, AliasEnvironment environment = AliasEnvironment::Use);

// The full path of the folder (file) that the alias-expanded path names, "" when there is none.
// An empty path gives "" without asking the disk. A path written with "\" is tried with "/" too.
std::string ExistingDir(std::string_view path, const AppGlobals& globals);
std::string ExistingDir(std::string_view path);
std::string ExistingFile(std::string_view path, const AppGlobals& globals);
std::string ExistingFile(std::string_view path);

// The file-system path for a name: "" for "", the absolute, cleaned path of an existing file or
// folder (a name written with "\" is tried with "/" too), any other name unchanged. Never raises.
std::string ShellPath(std::string_view name) noexcept;

}  // namespace sorvane::lib
