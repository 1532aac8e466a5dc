/*
 * Runs the inline commands of a document for the play actions. Each action expands its text with
 * aliases under AliasEnvironment::Leave and strips one leading "|". In Ext style it classifies the
 * line into a command line, a program line or a program-table entry; in Prog style it hands the
 * line to the chosen entry. cmnRunWith splits the entry's program into words, appends the text as
 * one argument and starts it detached from the program folder. The group action collects lines in
 * an EntryFile, writes it through one process-wide HandOverLists and passes the file's path. Every
 * action fills a PlayOutcome and traces through objParts.
 */
#include "editor/play.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "lib/cmn/aliases.h"
#include "lib/cmn/run_command.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/fs/workfiles.h"
#include "platform/process/command_line.h"
#include "platform/process/program_lookup.h"
#include "platform/process/starter.h"

namespace sorvane::editor {

namespace {

// Tracing is a no-op when globals has no objParts, so every action also runs without a trace
// object.
void track(const lib::AppGlobals& globals, const std::string& text) {
    if (globals.objParts) globals.objParts->Track(text);
}

std::string expanded(std::string_view text, const lib::AppGlobals& globals) {
    return lib::ExpandAliases(text, globals, lib::AliasEnvironment::Leave);
}

// Only one leading "|" goes: "||x" becomes "|x".
std::string lessBar(std::string text) {
    if (text.starts_with("|")) text.erase(0, 1);
    return text;
}

int classify(std::string_view text, const PlayContext& context) {
    return lib::ClassifyLink(text, *context.table, *context.globals, lib::AliasEnvironment::Leave);
}

// Entry n is answered only from 1 up to both progCount and kProgTableSize. progTable is indexed by
// n itself, so slot 0 is never handed out.
const lib::TYP_PROG* entryOf(const PlayContext& context, int n) {
    if (n < 1 || n > context.table->progCount || n > lib::kProgTableSize) return nullptr;
    return &context.table->progTable[static_cast<std::size_t>(n)];
}

// The command of a "[CMD] " line (first six characters in any case) or of the form "|[CMD]" and
// one more character.
std::string commandOfCmdLine(const std::string& text) {
    // Copy is 1-based: "[cmd] ls" gives "ls" from character 7 on. Any other text loses its first
    // seven characters, so "|[CMD] ls" also gives "ls".
    if (platform::SameText(platform::Copy(text, 1, 6), "[CMD] "))
        return platform::Copy(text, 7, platform::Length(text));
    return platform::Copy(text, 8, platform::Length(text));
}

// Runs a line by its class (32, 33 or a table entry); false for classes that run nothing alone.
bool runClassified(const PlayContext& context, const std::string& text, int linkClass, PlayOutcome& outcome) {
    const lib::AppGlobals& globals = *context.globals;
    // A command line loses its "[CMD] " prefix, and a program line runs whole. Any other class is
    // taken as a table entry number whose program gets the line as its argument.
    if (linkClass == lib::kLinkCommand) {
        outcome.command = commandOfCmdLine(text);
        cmnRun(outcome.command, globals);
    } else if (linkClass == lib::kLinkProgram) {
        outcome.command = text;
        cmnRun(outcome.command, globals);
    } else if (const lib::TYP_PROG* entry = entryOf(context, linkClass)) {
        outcome.command = cmnRunWith(entry->prog, text, globals);
    } else {
        // A class that names no valid entry starts nothing and leaves outcome untouched, so a
        // scanning caller moves on to the next line.
        return false;
    }
    outcome.ran = true;
    track(globals, "sStr2[" + outcome.command + "]");
    return true;
}

// The entry files go to a folder of this process's own, so no other program's play action takes
// their place. Play actions are offered by one window of a process (the launcher's editor): the
// folder stays locked while the process runs, and a later start removes it a day after.
platform::HandOverLists& entryLists() {
    // A function-local static, made on first use and shared by every entry file the process
    // writes.
    static platform::HandOverLists lists;
    return lists;
}

// The lines of an entry file, written when the file is closed.
class EntryFile final {
public:
    // The work folder is worked out once per file from context.dirTmp. The file name and the UTF-8
    // choice come from the group's table entry.
    EntryFile(const PlayContext& context, const lib::TYP_PROG& entry)
        : folder_(platform::privateWorkFolder(platform::temporaryFolder(context.dirTmp))),
          name_(entry.file),
          utf8_(entry.encoding == lib::kEncodingUtf8) {}

    void add(const std::string& line) {
        // Lines are converted to UTF-8 only when the entry asks for it, else kept as they are.
        // Each line ends in CR LF.
        content_ += utf8_ ? platform::toUtf8(line) : line;
        content_ += "\r\n";
    }
    // Writes the file and answers its path.
    std::string close() const { return entryLists().write(folder_, name_, content_); }

private:
    std::string folder_;
    std::string name_;
    bool utf8_ = false;
    std::string content_;
};

}  // namespace

void cmnRun(std::string_view commandLine, const lib::AppGlobals& globals) {
    lib::RunCommand(platform::TrimRight(commandLine), globals.dirProg, globals, lib::AliasEnvironment::Leave);
}

std::string cmnRunWith(std::string_view program, std::string_view argument, const lib::AppGlobals& globals) {
    lib::TraceScope scope(globals.objParts, "cmnRun()");
    std::vector<std::string> argv = platform::splitProgramLine(lib::ExpandAliases(program, globals));
    const std::string traced = std::string(program) + " " + std::string(argument);
    // A program that splits into no words starts nothing, yet the traced form is still answered,
    // and the callers then mark the outcome as ran.
    if (argv.empty()) return traced;
    // The argument is appended as one word whatever blanks it holds, so a document line cannot add
    // further arguments.
    argv.emplace_back(argument);
    (void)platform::setCurrentFolder(platform::resolveDataPath(globals.dirProg));
    const platform::StartResult result = platform::startDetached(argv, globals.dirProg);
    // A failed start is only traced. The caller still gets the traced form and cannot tell the
    // failure apart.
    if (!result.ok) track(globals, "cmnRun():P90:start failed[" + traced + "]," + result.error);
    return traced;
}

std::string findJumpText(const LineSource& lines, int caretLine, const lib::AppGlobals& globals,
                         bool* found) {
    *found = false;
    for (int k = std::max(caretLine, 0); k < lines.count; ++k) {
        bool isJump = false;
        std::string text = jumpTextOf(expanded(lines.line(k), globals), &isJump);
        if (isJump) {
            *found = true;
            return text;
        }
    }
    return {};
}

PlayOutcome acPlayExe1(const PlayContext& context, const LineSource& lines, int caretLine) {
    const lib::AppGlobals& globals = *context.globals;
    lib::TraceScope scope(globals.objParts, "acPlayExe1Execute()");
    track(globals, "flgZut[False],progUrlIdx,[" + std::to_string(context.table->progHtml) + "]");
    PlayOutcome outcome;
    if (context.flgExt) {
        for (int k = std::max(caretLine, 0); k < lines.count; ++k) {
            const std::string text = lessBar(expanded(lines.line(k), globals));
            const int linkClass = classify(text, context);
            // Lines of no link or of the other class are passed over. The first line that actually
            // starts something ends the scan, so at most one command runs.
            if (linkClass == lib::kLinkNone || linkClass == lib::kLinkOther) continue;
            if (runClassified(context, text, linkClass, outcome)) break;
        }
        return outcome;
    }
    const lib::TYP_PROG* entry = entryOf(context, context.chosenEntry);
    // Prog style runs the caret line only, and only with a valid chosen entry whose file is not
    // "EXT". A caret outside the lines runs nothing.
    if (!entry || entry->file == "EXT" || caretLine < 0 || caretLine >= lines.count) return outcome;
    const std::string text = lessBar(expanded(lines.line(caretLine), globals));
    outcome.command = cmnRunWith(entry->prog, text, globals);
    outcome.ran = true;
    return outcome;
}

PlayOutcome acPlayExe2(const PlayContext& context, std::string_view selectedText) {
    const lib::AppGlobals& globals = *context.globals;
    lib::TraceScope scope(globals.objParts, "acPlayExe2Execute()");
    track(globals, "flgZut[False],progUrlIdx,[" + std::to_string(context.table->progHtml) + "]");
    PlayOutcome outcome;
    std::string text = lessBar(expanded(selectedText, globals));
    if (context.flgExt) {
        const int linkClass = classify(text, context);
        // Ext style looks at the selection as one piece: it either runs by its class or nothing
        // happens.
        if (linkClass != lib::kLinkNone && linkClass != lib::kLinkOther)
            runClassified(context, text, linkClass, outcome);
        return outcome;
    }
    const lib::TYP_PROG* entry = entryOf(context, context.chosenEntry);
    if (!entry) return outcome;
    text = lessBar(expanded(text, globals));
    outcome.command = cmnRunWith(entry->prog, text, globals);
    outcome.ran = true;
    return outcome;
}

PlayOutcome acPlayExe5(const PlayContext& context, const LineSource& lines, int caretLine) {
    const lib::AppGlobals& globals = *context.globals;
    lib::TraceScope scope(globals.objParts, "acPlayExe5Execute()");
    track(globals, "flgZut[False]");
    PlayOutcome outcome;

    const lib::TYP_PROG* group = nullptr;  // the group's entry once it has started
    std::optional<EntryFile> file;
    // Needs both group and file to be set. The entry file is written when it is closed, before the
    // program starts, and its path becomes the program's single argument.
    auto runGroup = [&] {
        outcome.entryFile = file->close();
        outcome.command = cmnRunWith(group->prog, outcome.entryFile, globals);
        outcome.ran = true;
        track(globals, "sStr2[" + outcome.command + "]");
    };

    if (context.flgExt) {
        for (int k = std::max(caretLine, 0); k < lines.count; ++k) {
            const std::string text = lessBar(expanded(lines.line(k), globals));
            const std::string trimmed = platform::Trim(text);
            const int linkClass = classify(text, context);
            // A line of no class ends an open group and runs it. Before a group it is skipped. For
            // example, lines of class 3, kLinkOther and kLinkNone write a two-line entry file and
            // run entry 3 with its path.
            if (linkClass == lib::kLinkNone) {
                if (!group) continue;
                runGroup();
                return outcome;
            }
            if (linkClass == lib::kLinkCommand) {
                // A command line inside a group still writes the group's file, but only the
                // command runs; the group's program is never started.
                if (group) outcome.entryFile = file->close();
                runClassified(context, text, linkClass, outcome);
                return outcome;
            }
            // The first line whose class is a valid entry opens the group and fixes its program.
            // Every later line joins the group, whatever entry or other class it has.
            if (!group) {
                const lib::TYP_PROG* entry = entryOf(context, linkClass);
                if (!entry) continue;  // programs and other lines before a group are passed over
                group = entry;
                file.emplace(context, *entry);
                file->add(trimmed);
                track(globals, "1st sStr[" + text + "]");
                continue;
            }
            file->add(trimmed);
            if (linkClass != lib::kLinkOther) track(globals, "Nth sStr[" + text + "]");
        }
        // Running out of lines also runs an open group. When no group opened, nothing runs.
        if (group) runGroup();
        return outcome;
    }

    // Prog style opens the file for the chosen entry before reading any line.
    group = entryOf(context, context.chosenEntry);
    if (!group) return outcome;
    file.emplace(context, *group);
    for (int k = std::max(caretLine, 0); k < lines.count; ++k) {
        const std::string text = lessBar(expanded(lines.line(k), globals));
        // The first line that is empty after expansion and bar removal ends the group. An empty
        // caret line still runs the program with an empty entry file.
        if (text.empty()) break;
        file->add(platform::Trim(text));
        track(globals, "Nth sStr[" + text + "]");
    }
    runGroup();
    return outcome;
}

}  // namespace sorvane::editor
