/*
 * Tests TransferRunner, which runs a FileOperation transfer on a worker thread. The direct service
 * is the yardstick: the runner's result must match it, including failures and the message. Replace
 * questions must come back on the window thread, and the progress window must wait for the grace
 * period on the manual clock. Its stop button lets the file under way finish and leaves the
 * remaining sources as unfinished. Each test gets a fresh temp tree with src/a.txt,
 * src/sub/inner.txt and an empty dst, and a manual clock that moves only when a test advances it.
 */
#include "platform/shell/transfer_runner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "platform/fs/listing.h"
#include "platform/timing/timer.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

class TransferRunnerTest : public ::testing::Test {
protected:
    // scoped takes clock, which is declared first and so is built first; root is dir.path()
    // without its final character, and p() adds the "/" itself.
    TransferRunnerTest() : scoped(clock) {
        root = dir.path().substr(0, dir.path().size() - 1);
        dir.write("src/a.txt", "alpha");
        dir.write("src/sub/inner.txt", "inner");
        dir.mkdir("dst");
    }
    std::string p(const std::string& relative) { return root + "/" + relative; }
    std::string read(const std::string& relative) { return testing::readFile(dir.file(relative)); }
    // Compares the calling thread with the application object's thread, so the asker can prove a
    // question was handed back from the worker.
    static bool onWindowThread() {
        return QThread::currentThread() == QCoreApplication::instance()->thread();
    }

    // Time stands still unless a test moves it: the progress window shows only when told.
    ManualTimerClock clock;
    // Must stay declared after clock, because members are built in declaration order and this one
    // is constructed from it.
    ScopedTimerClock scoped;
    testing::TempDir dir;
    std::string root;
};

TEST_F(TransferRunnerTest, ATransferOnTheWorkerReportsAsTheServiceDoes) {
    dir.mkdir("direct");
    const std::vector<std::string> sources = {p("src/a.txt"), p("src/missing"), p("src/sub")};
    // The same three sources, one of them missing, go through the plain service into "direct",
    // giving a reference result to compare the runner against.
    const FileOpResult direct = FileOperation().transfer(TransferKind::Copy, sources, p("direct"));
    TransferRunner runner;
    // An empty asker is enough here: dst is empty, so no replace question can arise.
    const FileOpResult threaded = runner.run(TransferKind::Copy, sources, p("dst"), {});
    // The missing source does not stop the rest: a.txt and the sub folder are still made, in
    // source order.
    EXPECT_EQ(threaded.made, (std::vector<std::string>{p("dst/a.txt"), p("dst/sub")}));
    EXPECT_EQ(threaded.failures, direct.failures);
    EXPECT_EQ(threaded.failures, (std::vector<FileOpFailure>{{p("src/missing"), ENOENT}}));
    EXPECT_FALSE(threaded.cancelled);
    EXPECT_EQ(resultMessage(threaded), resultMessage(direct));
    EXPECT_EQ(read("dst/sub/inner.txt"), "inner");
    // The clock never moved, so the grace period never ran out and no window was made.
    EXPECT_EQ(runner.progressWindow(), nullptr);

    // A move through the runner keeps the service's rules: a folder never goes into itself.
    const FileOpResult intoItself = runner.run(TransferKind::Move, {p("src/sub")}, p("src/sub"), {});
    // The into-itself rule fails the move before anything is touched, so inner.txt is still in
    // place.
    EXPECT_EQ(intoItself.failures, (std::vector<FileOpFailure>{{p("src/sub"), kIntoItself}}));
    EXPECT_EQ(read("src/sub/inner.txt"), "inner");
}

TEST_F(TransferRunnerTest, QuestionsComeOnTheWindowThreadAndStopLeavesTheRestUntouched) {
    for (const char* name : {"b.txt", "c.txt", "d.txt", "e.txt"})
        dir.write(std::string("src/") + name, std::string("new ") + name);
    // b.txt and c.txt already exist in dst, so exactly these two targets raise questions.
    dir.write("dst/b.txt", "old b");
    dir.write("dst/c.txt", "old c");
    TransferRunner runner;
    std::vector<std::string> asked;
    bool allOnWindowThread = true;
    QString shownCount;
    const auto asker = [&](const std::string& target, bool) {
        asked.push_back(target);
        allOnWindowThread = allOnWindowThread && onWindowThread();
        // First question, for b.txt: the grace period runs out now, but the window is not shown
        // while a question is open.
        if (asked.size() == 1) {
            // The grace period runs out while the question is open: the window waits for the answer.
            clock.advance(TransferRunner::kGracePeriodMs);
            EXPECT_EQ(runner.progressWindow(), nullptr);
            return ReplaceAnswer::Yes;
        }
        // Second question, for c.txt: the window is now visible, and a.txt and b.txt are done.
        QDialog* window = runner.progressWindow();
        EXPECT_NE(window, nullptr);
        if (window == nullptr) return ReplaceAnswer::Cancel;
        EXPECT_TRUE(window->isVisible());
        shownCount = window->findChild<QLabel*>(QStringLiteral("count"))->text();
        if (const char* target = std::getenv("SORVANE_SCREENSHOT_DIR"))
            window->grab().save(QString::fromStdString(std::string(target) + "/transfer-progress.png"));
        // Stop is pressed during the question, yet the answer is Yes, so c.txt is still replaced
        // before the run ends.
        window->findChild<QPushButton*>(QStringLiteral("stopButton"))->click();
        return ReplaceAnswer::Yes;  // the file under way is still finished
    };
    const std::vector<std::string> sources = {p("src/a.txt"), p("src/b.txt"), p("src/c.txt"), p("src/d.txt"),
                                              p("src/e.txt")};
    const FileOpResult result = runner.run(TransferKind::Copy, sources, p("dst"), asker);

    EXPECT_EQ(asked, (std::vector<std::string>{p("dst/b.txt"), p("dst/c.txt")}));
    EXPECT_TRUE(allOnWindowThread);
    // Read at the c.txt question: 2 files done of 5 sources.
    EXPECT_EQ(shownCount, QStringLiteral("2 / 5 個のファイル"));
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.made, (std::vector<std::string>{p("dst/a.txt"), p("dst/b.txt"), p("dst/c.txt")}));
    EXPECT_EQ(read("dst/a.txt"), "alpha");
    EXPECT_EQ(read("dst/b.txt"), "new b.txt");
    EXPECT_EQ(read("dst/c.txt"), "new c.txt");
    // The rest is untouched and no temporary is left behind.
    std::vector<std::string> left;
    // Listing dst catches any temporary file that would sort in beside the three expected names.
    for (const DirEntry& entry : listFolder(p("dst")))
        left.push_back(entry.name);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(read("src/d.txt"), "new d.txt");
    EXPECT_EQ(runner.progressWindow(), nullptr);
    // The user is told that it stopped, and what was and was not done.
    EXPECT_EQ(result.unfinished, (std::vector<std::string>{p("src/d.txt"), p("src/e.txt")}));
    const std::string told = toUtf8(resultMessage(result));
    EXPECT_NE(told.find("中止しました。"), std::string::npos) << told;
    // In the message, what was made (c.txt's target) comes before what was not (d.txt's source).
    EXPECT_LT(told.find(p("dst/c.txt")), told.find(p("src/d.txt"))) << told;
}

}  // namespace
}  // namespace sorvane::platform
