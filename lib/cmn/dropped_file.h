#pragma once
// What a file dropped on a window starts. The one rule for every window that takes drops:
// - the dropped path is data, never a command line: it is passed as one argument, never split at
//   blanks, never alias-expanded, and a name that begins with "[CMD] " is not run as a command;
// - with Shift held down only its file-name part is passed (taken from the program folder);
// - a program file starts itself; a file the program table knows starts that entry's program
//   (the table's line is alias-expanded, the dropped name is not) with the name as its last
//   argument; anything else starts nothing.
// The start happens in the program folder, which becomes the current folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/cmn/ap00_cmn.h"
#include "lib/link/ap00_link.h"
#include "platform/process/process_backend.h"

namespace sorvane::lib {

struct DroppedFileStart {
    // The name the drop passes: the whole path, or with Shift its file-name part.
    std::string name;
    // The words started: the program's words and the name as the last one, or the program file alone.
    std::vector<std::string> argv;
    // The command as written, for the trace: the table's program line (unexpanded) + " " + name,
    // or the name alone for a program file.
    std::string traced;

    bool operator==(const DroppedFileStart&) const = default;
};

// The name passed for a dropped `path`: the path itself, or with `nameOnly` its file-name part.
std::string DroppedName(std::string_view path, bool nameOnly);

// What dropping `path` starts; nothing when the name is shorter than two characters or begins with
// a blank, or is neither a program file nor a file of a kind the table lists.
std::optional<DroppedFileStart> DroppedFileCommand(std::string_view path, bool nameOnly,
                                                   const ProgramTable& table, const AppGlobals& globals);

// Makes the program folder current and starts `start` there, detached. A start that fails is
// traced and answered.
platform::StartResult StartDroppedFile(const DroppedFileStart& start, const AppGlobals& globals);

}  // namespace sorvane::lib
