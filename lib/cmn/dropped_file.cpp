/*
 * Turns a dropped path into the words to start, then starts them. DroppedFileCommand picks the
 * name. It then either runs a program file directly, or finds the table entry for the name and
 * adds the name to that entry's alias-expanded program line. StartDroppedFile launches the result
 * detached in the program folder and traces a failure with the unexpanded line.
 */
#include "lib/cmn/dropped_file.h"

#include "lib/cmn/aliases.h"
#include "lib/cmn/zu_parts.h"
#include "lib/link/program_file.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/process/command_line.h"
#include "platform/process/starter.h"

namespace sorvane::lib {

std::string DroppedName(std::string_view path, bool nameOnly) {
    return nameOnly ? platform::ExtractFileName(path) : std::string(path);
}

std::optional<DroppedFileStart> DroppedFileCommand(std::string_view path, bool nameOnly,
                                                   const ProgramTable& table, const AppGlobals& globals) {
    DroppedFileStart start;
    start.name = DroppedName(path, nameOnly);
    const std::string& name = start.name;
    // A one-character name such as "a", or one beginning with a blank such as " x.txt", gives
    // nothing before any lookup.
    if (name.size() < 2 || name.front() == ' ') return std::nullopt;

    // A bare name stands for the file of that name in the program folder, where it is started.
    const std::string file = nameOnly ? globals.dirProgD + name : name;
    if (IsProgramFile(file)) {
        start.argv = {file};
        start.traced = name;
        return start;
    }
    const int entry = ProgramEntryFor(name, table);
    // Entries count from 1. An entry past the table's count or its fixed size gives nothing, so
    // the progTable index below always stays inside the table.
    if (entry < 1 || entry > table.progCount || entry > kProgTableSize) return std::nullopt;
    const std::string& program = table.progTable[static_cast<std::size_t>(entry)].prog;
    start.argv = platform::splitCommandLine(ExpandAliases(program, globals));
    // An expanded line with no words leaves no program to start.
    if (start.argv.empty()) return std::nullopt;
    // A bare name beginning with "-" would read as an option of the program.
    start.argv.push_back(nameOnly && name.front() == '-' ? "./" + name : name);
    start.traced = platform::TrimRight(program + " " + name);
    return start;
}

platform::StartResult StartDroppedFile(const DroppedFileStart& start, const AppGlobals& globals) {
    const std::string folder = platform::resolveDataPath(globals.dirProg);
    (void)platform::setCurrentFolder(folder);
    const platform::StartResult result = platform::startDetached(start.argv, folder);
    if (!result.ok && globals.objParts)
        globals.objParts->Track("WMDropFiles():P90:start failed[" + start.traced + "]," + result.error);
    return result;
}

}  // namespace sorvane::lib
