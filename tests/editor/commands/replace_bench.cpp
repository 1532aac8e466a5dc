// Replace-all of a word that occurs 100,000 times in a 100,000-line document, through the search
// command on an editor control (offscreen). Run by hand, not by ctest; prints the time taken.
#include <QApplication>
#include <chrono>
#include <cstdio>

#include "editor/commands/replace_loop.h"
#include "editor/commands/search_commands.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/editctl/editor.h"
#include "tests/support/offscreen.h"

int main(int argc, char** argv) {
    const sorvane::testing::OffscreenPlatform platform(argc, argv);
    QApplication app(argc, argv);
    using namespace sorvane;
    platform::ScriptedDialogs dialogs;
    const platform::ScopedDialogService scoped(dialogs);

    constexpr int kLines = 100'000;
    std::vector<std::string> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines.push_back("line " + std::to_string(i) + " holds the word alpha once");
    platform::TEditor editor;
    editor.resize(800, 600);
    editor.setLines(lines);

    editor::EdSearchCommands commands(editor);
    commands.setReplaceDialog([](std::string& s, std::string& r, unsigned& o, editor::ReplaceFlags& f) {
        s = "alpha";
        r = "omega";
        o = 1 | 32;  // forward, replace all, no question
        f.replaceMode = true;
        f.replaceAllMode = true;
        return true;
    });
    const auto start = std::chrono::steady_clock::now();
    commands.acSearchReplaceExecute(true);
    const auto end = std::chrono::steady_clock::now();

    const std::vector<std::string> after = editor.lineList();
    int replaced = 0;
    for (const std::string& line : after)
        replaced += line.find("omega") != std::string::npos ? 1 : 0;
    const double ms = std::chrono::duration<double, std::milli>(end - start).count();
    std::printf("replace-all: %d of %d lines changed in %.1f ms\n", replaced, kLines, ms);
    return replaced == kLines && after.size() == lines.size() ? 0 : 1;
}
