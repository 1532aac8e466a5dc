// Opens a 100,000-line (2 MB) tree-text document in the editor window and builds its table of
// contents; prints the time of each step. Run by hand: build-*/tests/editor_toc_bench (offscreen).

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "tests/support/offscreen.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time since start, in milliseconds as a double.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// 100,000 lines of about 20 bytes: a heading every 50 lines over four levels, Japanese text.
std::string makeDocument() {
    const std::string text = sorvane::platform::ansi("本文の行です。テキス");
    const std::string title = sorvane::platform::ansi("見出し");
    std::string doc;
    // Reserves 2.2 MB for a document of about 2 MB, so appending never reallocates.
    doc.reserve(2'200'000);
    for (int k = 0; k < 100'000; ++k) {
        // Every 50th line is a heading whose dot count cycles 1..4: k=0 gives ".", k=50 "..",
        // k=150 "....", k=200 "." again. The number k makes each title unique.
        if (k % 50 == 0) {
            doc += std::string(static_cast<std::size_t>(1 + (k / 50) % 4), '.') + " " + title +
                   std::to_string(k);
        } else if (k % 7 == 0) {
            doc += "";
        } else {
            doc += text + std::to_string(k % 1000);
        }
        doc += "\r\n";
    }
    return doc;
}

}  // namespace

int main(int argc, char** argv) {
    // The program is registered as bin/Orrindel in a temporary folder, through a one-element argv
    // built here rather than the real one.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sorvane-toc-bench";
    std::filesystem::create_directories(dir / "bin");
    const std::string exe = (dir / "bin" / "Orrindel").string();
    std::vector<char*> args = {const_cast<char*>(exe.c_str())};
    int count = 1;
    sorvane::platform::initProgram(count, args.data());
    const sorvane::testing::OffscreenPlatform platform(argc, argv);
    QApplication app(argc, argv);

    const std::string path = (dir / "big.zurm").string();
    const std::string doc = makeDocument();
    sorvane::platform::writeFileBytes(path, doc);

    sorvane::editor::TEd09Form1 form;
    // Setting BENCH_NO_COLOUR clears the quote marker before loading.
    if (std::getenv("BENCH_NO_COLOUR")) form.Editor9->setQuoteMarker("");
    const auto start = Clock::now();
    form.edtLoadFile(path);
    // Loading is timed alone; the table-of-contents time is the total minus this.
    const double loaded = msSince(start);
    form.tocMake();
    const double total = msSince(start);

    std::printf("document: %d lines, %zu bytes; entries: %d\n", form.Editor9->lineCount(), doc.size(),
                form.tocTable().count());
    std::printf("open: %.1f ms, table of contents: %.1f ms, together: %.1f ms\n", loaded, total - loaded,
                total);
    // Removes the whole temporary tree, document included.
    std::filesystem::remove_all(dir);
    return 0;
}
