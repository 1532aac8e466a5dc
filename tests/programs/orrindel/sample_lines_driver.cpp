// Orrindel on a shipped document as scripts/run starts it, under a real display: the window is
// grabbed to a picture and every sample line is run with the "実行" button through the real
// starter. One line is printed per sample: the document line, the words started and whether the
// start worked. The exit code is 0 when the document showed and every sample started.
// Run by check-sample-lines (beside this file), which puts a recording xdg-open first on PATH.
//
// usage: orrindel_sample_lines <program folder> <document, relative to it> <picture.png> [program]
// (program: Orrindel, Quirel or Quirview; Orrindel when not given)

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/button/pl_button.h"
#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/link/ap00_link.h"
#include "platform/app/startup.h"
#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/process/posix_backend.h"
#include "platform/process/process_backend.h"
#include "tests/programs/orrindel/sample_lines.h"

namespace {

using namespace sorvane;

// Starts for real and keeps what was started and how it went.
class PassThroughRecorder final : public platform::ProcessBackend {
public:
    struct Start {
        std::vector<std::string> argv;
        platform::StartResult result;
    };

    platform::StartResult startDetached(const std::vector<std::string>& argv,
                                        const std::string& folder) override {
        platform::StartResult result = real_.startDetached(argv, folder);
        starts.push_back({argv, result});
        return result;
    }
    platform::StartResult startAndWait(const std::vector<std::string>& argv, const std::string&) override {
        platform::StartResult result = platform::StartResult::failure("not waited for in this check");
        starts.push_back({argv, result});
        return result;
    }

    std::vector<Start> starts;

private:
    platform::PosixProcessBackend real_;
};

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " | ") + platform::toUtf8(word);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s <program folder> <document> <picture.png> [program]\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    platform::StartOptions options;
    options.title = "Orrindel";
    auto app = platform::initApplication(argc, argv, options);
    if (!platform::setCurrentFolder(platform::fromUtf8(folder))) return 2;
    std::string self = folder + (argc == 5 ? argv[4] : "Orrindel");
    std::string document = argv[2];
    std::vector<char*> programArgv = {self.data(), document.data(), nullptr};
    platform::initProgram(2, programArgv.data());

    PassThroughRecorder recorder;
    const platform::ScopedProcessBackend useRecorder(recorder);
    editor::TEd09Form1 form;
    form.show();
    // The document is shown once its contents are filled (a wait that gives up fails the run).
    const bool shown =
        QTest::qWaitFor([&form] { return form.isVisible() && form.TreeView1->nodeCount() > 0; }, 10000);
    form.grab().toImage().save(QString::fromLocal8Bit(argv[3]));
    std::printf("%s: %d lines, %d headings, caption %s\n", argv[2], form.Editor9->lineCount(),
                form.TreeView1->nodeCount(), form.windowTitle().toStdString().c_str());

    // The play actions are Orrindel's own: the other names only show the document.
    if (lib::ap00Cmn.edMode != editor::kModeOrrindel) return shown ? 0 : 1;
    int samples = 0;
    int failed = 0;
    const std::vector<std::string> lines = form.Editor9->lineList();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!editor::testing::isSampleLine(lines[k], lib::ap00Link, lib::ap00Cmn)) continue;
        ++samples;
        form.Editor9->setCaret(static_cast<int>(k), 0);
        const std::size_t before = recorder.starts.size();
        QTest::mouseClick(form.btnCmdExe1, Qt::LeftButton);
        (void)QTest::qWaitFor([&] { return recorder.starts.size() > before; }, 5000);  // judged below
        const bool started = recorder.starts.size() == before + 1 && recorder.starts.back().result.ok;
        if (!started) ++failed;
        std::printf(
            "%s  line %zu: %s\n    started: %s%s\n", started ? "ok  " : "FAIL", k + 1,
            platform::toUtf8(lines[k]).c_str(),
            recorder.starts.size() > before ? joined(recorder.starts.back().argv).c_str() : "(nothing)",
            recorder.starts.size() > before && !recorder.starts.back().result.ok
                ? (" -- " + platform::toUtf8(recorder.starts.back().result.error)).c_str()
                : "");
    }
    std::printf("%d sample lines, %d failed; document %s\n", samples, failed, shown ? "shown" : "NOT SHOWN");
    return shown && samples > 0 && failed == 0 ? 0 : 1;
}
