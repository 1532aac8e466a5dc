// Opening documents of every shape in the editor window, offscreen: the time from creating the
// window with the document on its command line to its first paint, and the table of contents.
// Then ("contents-per-byte") the table of contents of a document that is one long line, read
// through the editor control as the window reads it: a 50 MB line against a 5 MB line built as
// often as it takes to read the same bytes, as loaded and after a character typed into the middle
// of each, in alternating pairs (paired_timing.h); a ratio near 1 means the same time per byte.
//   cmake --build <build> --target bench-editor-open
// or run <build>/bench/editor_open_bench [shape...] with shapes from the table below, or
// contents-per-byte.

#include <QApplication>
#include <QPixmap>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/paired_timing.h"
#include "editor/ed09_main.h"
#include "editor/toc.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/editctl/editor.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A tree-text document of `lines` lines of about `width` bytes, a heading every 50 lines over four
// levels, Japanese text; with lines == 1 one line of `width` bytes.
std::string makeDocument(std::size_t lines, std::size_t width) {
    const std::string text = sorvane::platform::ansi("本文の行です。テキスト");
    const std::string title = sorvane::platform::ansi("見出し");
    std::string doc;
    doc.reserve(lines * (width + 2));
    for (std::size_t k = 0; k < lines; ++k) {
        std::string line;
        if (lines > 1 && k % 50 == 0) {
            line = std::string(1 + (k / 50) % 4, '.') + " " + title + std::to_string(k);
        } else if (lines == 1 || k % 7 != 0) {
            while (line.size() + text.size() <= width)
                line += text;
            line += std::to_string(k % 1000);
        }
        doc += line;
        doc += "\r\n";
    }
    return doc;
}

struct Shape {
    const char* name;
    std::size_t lines;
    std::size_t width;
};

constexpr Shape kShapes[] = {
    {"100k-lines", 100'000, 22},       // 2 MB of short lines
    {"5mb-line", 1, 5'000'000},        // one long line
    {"50mb-line", 1, 50'000'000},      // one very long line
    {"50mb-lines", 1'200'000, 44},     // 50 MB of ordinary lines
    {"50mb-2k-lines", 24'000, 2'090},  // 50 MB of long lines
};

void run(const Shape& shape, const std::filesystem::path& dir, char* argv0) {
    const std::string path = (dir / (std::string(shape.name) + ".zurm")).string();
    const std::string doc = makeDocument(shape.lines, shape.width);
    sorvane::platform::writeFileBytes(path, doc);

    const std::string exe = (dir / "bin" / "Orrindel").string();
    std::vector<std::string> storage = {exe, path};
    std::vector<char*> args;
    for (std::string& s : storage)
        args.push_back(s.data());
    args.push_back(nullptr);
    sorvane::platform::initProgram(2, args.data());
    (void)argv0;

    const auto start = Clock::now();
    double painted = 0;
    int lines = 0;
    int entries = 0;
    {
        sorvane::editor::TEd09Form1 form;
        const double created = msSince(start);
        form.show();
        (void)form.grab();
        painted = msSince(start);
        lines = form.Editor9->lineCount();
        entries = form.tocTable().count();
        const auto toc = Clock::now();
        form.tocMake();
        std::printf(
            "%-14s %6.1f MB %9d lines %5d entries: window %8.1f ms, first paint %8.1f ms, "
            "contents again %6.1f ms\n",
            shape.name, static_cast<double>(doc.size()) / 1e6, lines, entries, created, painted,
            msSince(toc));
    }
    delete sorvane::lib::ap00Cmn.objParts;
    sorvane::lib::ap00Cmn = sorvane::lib::AppGlobals{};
    std::filesystem::remove(path);
}

// Builds the table of contents of the one-line document in `editor` `times` times, reading the
// line as the window does (TEd09Form1::editorLines); with `edit`, a character is typed into the
// middle of the line first (not timed), so the line is no longer as loaded.
sorvane::bench::TimedRun contentsOf(sorvane::platform::TEditor& editor, int times, bool edit) {
    std::function<void()> ready;
    if (edit) {
        ready = [&editor] {
            editor.setCaret(0, static_cast<int>(editor.lineText(0).size() / 2));
            editor.insertAtCaret("Z");
        };
    }
    return {ready, [&editor, times] {
                for (int i = 0; i < times; ++i) {
                    std::string scratch;
                    const sorvane::editor::LineSource lines{
                        editor.lineCount(), [&](int k) { return editor.lineView(k, scratch); }};
                    if (sorvane::editor::tocBuild(lines, 1).count() != 1) std::printf("(no entry)\n");
                }
            }};
}

void contentsPerByte(int pairs) {
    auto oneLine = [](std::size_t bytes) {
        std::string doc = makeDocument(1, bytes);
        doc.resize(doc.size() - 2);  // without its CR LF
        return doc;
    };
    sorvane::platform::TEditor small;
    sorvane::platform::TEditor large;
    small.setLines({oneLine(5'000'000)});
    large.setLines({oneLine(50'000'000)});
    using sorvane::bench::printPairs;
    using sorvane::bench::timePairs;
    printPairs("contents of one line, as loaded", "50 MB line x100", "5 MB line x1000",
               timePairs(pairs, contentsOf(small, 1000, false), contentsOf(large, 100, false)));
    printPairs("contents of one line, after an edit", "50 MB line", "5 MB line (x10)",
               timePairs(pairs, contentsOf(small, 1, true), contentsOf(large, 1, true)), 10);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sorvane-open-bench";
    std::filesystem::create_directories(dir / "bin");
    QApplication app(argc, argv);
    for (const Shape& shape : kShapes) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], shape.name) == 0;
        if (wanted) run(shape, dir, argv[0]);
    }
    bool contents = argc < 2;
    for (int i = 1; i < argc; ++i)
        contents = contents || std::strcmp(argv[i], "contents-per-byte") == 0;
    if (contents) contentsPerByte(11);
    std::filesystem::remove_all(dir);
    return 0;
}
