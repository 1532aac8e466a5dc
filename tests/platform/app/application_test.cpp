#include "platform/app/application.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <source_location>
#include <stdexcept>

#include "platform/app/orderly_stop.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/fs/program.h"
#include "tests/support/offscreen.h"
#include "tests/support/wait_until.h"

namespace sp = sorvane::platform;

namespace {

// Runs a handler when it receives a user event.
class Receiver final : public QObject {
public:
    std::function<void()> handler;
    int handled = 0;

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        ++handled;
        if (handler) handler();
        return true;
    }
};

void deliver(Receiver& receiver) {
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &event);
}

// A widget whose painting fails, as a grid does when its font cannot be found.
class FailingPainter final : public QWidget {
public:
    int paints = 0;
    bool painting = false;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        struct Painting {
            bool& flag;
            explicit Painting(bool& f) : flag(f) { flag = true; }
            ~Painting() { flag = false; }
        } scope(painting);
        QPainter painter(this);
        throw sp::ComponentError(sp::ansi("フォントがありません"));
    }
};

struct Recorded {
    std::string text;
    bool shown = false;
};

// A fresh application object for every test: the orderly stop cannot be taken back.
class ApplicationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sorvane::testing::useOffscreenPlatform(); }

    void SetUp() override {
        app_ = std::make_unique<sp::Application>(argc_, argv_);
        app_->setTitle(sp::ansi("テスト"));
        app_->setErrorHook([this](const std::string& text, bool shown) {
            recorded.push_back({text, shown});
        });
    }

    void TearDown() override { app_.reset(); }

    // Processes events until `done` holds; one that never comes fails at the line that waited.
    static void processUntil(const std::function<bool()>& done,
                             std::source_location awaited = std::source_location::current()) {
        sorvane::testing::expectEventually(done, sorvane::testing::kEventDeadline, awaited);
    }

    sp::Application& app() { return *app_; }
    // Ends the application object, as main() does when it returns.
    void endApplication() { app_.reset(); }

    sp::ScriptedDialogs boxes;
    sp::ScopedDialogService scope{boxes};
    std::vector<Recorded> recorded;

private:
    int argc_ = 1;
    char name_[16] = "app_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<sp::Application> app_;
};

TEST(ApplicationText, DefaultHandlerAddsAFullStop) {
    const struct {
        std::string message, shown;
    } cases[] = {
        {"Disk full", "Disk full."},
        {"Disk full.", "Disk full."},
        {"", ""},
        {"Is it?!", "Is it?!"},  // '!' is below '.'
        {"(x)", "(x)"},          // so is ')'
        {sp::ansi("INI ファイルが不正です"), sp::ansi("INI ファイルが不正です.")},
        {sp::ansi("ｱ"), sp::ansi("ｱ.")},
        {sp::ansi("見つかりません。"), sp::ansi("見つかりません。")},
        {sp::ansi("堰B"), sp::ansi("堰B.")},  // 堰 ends in 0x81: "\x81B" there is no full stop
    };
    for (const auto& c : cases)
        EXPECT_EQ(sp::defaultErrorText(c.message), c.shown) << c.message;
}

TEST_F(ApplicationTest, ErrorsOfHandlersAreShownAndTheProgramCarriesOn) {
    const std::string japanese = sp::ansi("'abc' は正しい整数値ではありません");
    const struct {
        const char* name;
        std::function<void()> raise;
        std::string shown;  // "" for no box
    } cases[] = {
        {"conversion", [&] { throw sp::ConversionError(japanese); }, japanese + "."},
        {"io", [] { throw sp::IoError("I/O error 103", 9); }, "I/O error 103."},
        {"system call", [] { throw sp::SystemCallError("System Error.  Code: 5."); },
         "System Error.  Code: 5."},
        {"component", [] { throw sp::ComponentError("Grid index out of range"); },
         "Grid index out of range."},
        {"std", [] { throw std::out_of_range("vector::at"); }, sp::ansi("予期しないエラーが発生しました。")},
        {"unknown", [] { throw 42; }, sp::ansi("予期しないエラーが発生しました。")},
        {"silent abort", [] { throw sp::SilentAbort(); }, ""},
    };
    // The application title is a document's name here; the boxes carry the program's.
    app().setTitle("full.zust");
    char started[] = "/opt/sorvane/bin/Quirel";
    char* argv[] = {started};
    sp::initProgram(1, argv);
    struct Forget {
        ~Forget() { sp::initProgram(0, nullptr); }
    } forget;
    Receiver receiver;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = boxes.messages().size();
        receiver.handler = c.raise;
        deliver(receiver);
        if (c.shown.empty()) {
            EXPECT_EQ(boxes.messages().size(), before);
            continue;
        }
        ASSERT_EQ(boxes.messages().size(), before + 1);
        const sp::MessageRequest& box = boxes.messages().back();
        EXPECT_EQ(box.kind, sp::MessageKind::Error);
        EXPECT_EQ(box.text, c.shown);
        EXPECT_EQ(boxes.captions().back(), "Quirel");
        EXPECT_EQ(box.buttons, std::vector<sp::ModalResult>{sp::ModalResult::Ok});
    }
    // Later events are still handled.
    receiver.handler = nullptr;
    const int handled = receiver.handled;
    deliver(receiver);
    EXPECT_EQ(receiver.handled, handled + 1);
    EXPECT_EQ(recorded.size(), 6u);
}

// What the start held and no window told before the program stopped is told as the application
// object ends: in one box, or on standard error where no box can be seen.
TEST_F(ApplicationTest, NoticesStillHeldAreToldAsTheApplicationEnds) {
    const std::vector<std::string> held{sp::ansi("保存前の内容に戻しました。"), sp::ansi("二つ目です。")};
    for (const std::string& text : held)
        sp::holdNotice(text);
    endApplication();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].kind, sp::MessageKind::Warning);
    EXPECT_EQ(boxes.messages()[0].items, held);
    EXPECT_TRUE(sp::takeHeldNotices().empty());
}

TEST_F(ApplicationTest, WithoutABoxToSeeTheNoticesGoToStandardError) {
    // A dialog service of a platform that shows no window.
    class Unseen final : public sp::DialogService {
    public:
        int asked = 0;
        sp::ModalResult message(const sp::MessageRequest&) override {
            ++asked;
            return sp::ModalResult::Ok;
        }
        std::optional<std::string> openFile(const sp::FileRequest&) override { return std::nullopt; }
        std::optional<std::string> saveFile(const sp::FileRequest&) override { return std::nullopt; }
        bool canShow() const override { return false; }
    } unseen;
    const sp::ScopedDialogService scoped(unseen);
    sp::holdNotice(sp::ansi("保存前の内容に戻しました。"));
    ::testing::internal::CaptureStderr();
    endApplication();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              sp::toConsole(sp::ansi("保存前の内容に戻しました。")) + "\n");
    EXPECT_EQ(unseen.asked, 0);
    EXPECT_EQ(boxes.messages().size(), 0u);
}

TEST_F(ApplicationTest, ErrorsOfTimersAndQueuedCallsAreShown) {
    QObject context;
    bool laterTimerRan = false;
    QTimer::singleShot(0, &context, [] { throw sp::IoError("timer failed"); });
    QMetaObject::invokeMethod(
        &context, [] { throw sp::ComponentError("queued failed"); }, Qt::QueuedConnection);
    QTimer::singleShot(10, &context, [&] { laterTimerRan = true; });
    processUntil([&] { return laterTimerRan; });
    ASSERT_EQ(boxes.messages().size(), 2u);
    std::vector<std::string> texts{boxes.messages()[0].text, boxes.messages()[1].text};
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"queued failed.", "timer failed."}));
}

TEST_F(ApplicationTest, OneBoxAtATimeWhileATimerKeepsFailing) {
    // A page tick fails every time; the box of the first failure runs a modal loop, in which
    // the tick keeps firing.
    QTimer failing;
    failing.setInterval(0);
    int ticks = 0;
    QObject::connect(&failing, &QTimer::timeout, [&] {
        ++ticks;
        throw sp::ComponentError("tick " + std::to_string(ticks));
    });
    boxes.whileOpen = [&](const sp::MessageRequest&) {
        failing.start();
        processUntil([&] { return ticks >= 5; });
        failing.stop();
    };
    Receiver receiver;
    receiver.handler = [] { throw sp::IoError("first"); };
    deliver(receiver);

    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages().front().text, "first.");
    ASSERT_EQ(recorded.size(), 1u + static_cast<std::size_t>(ticks));
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(recorded.front().shown);
    for (std::size_t i = 1; i < recorded.size(); ++i) {
        EXPECT_FALSE(recorded[i].shown) << recorded[i].text;
    }
    EXPECT_EQ(recorded[1].text, "tick 1.");

    // Once the box is closed the next failure gets a box of its own.
    boxes.whileOpen = nullptr;
    const int ticksWhileOpen = ticks;
    failing.start();
    processUntil([&] { return boxes.messages().size() >= 2; });
    failing.stop();
    EXPECT_EQ(boxes.messages()[1].text, "tick " + std::to_string(ticksWhileOpen + 1) + ".");
}

TEST_F(ApplicationTest, PaintingErrorsAreShownOutsideThePaintAndDoNotStack) {
    FailingPainter widget;
    widget.resize(60, 40);
    bool shownWhilePainting = false;
    int paintsWhileOpen = 0;
    boxes.whileOpen = [&](const sp::MessageRequest&) {
        shownWhilePainting = shownWhilePainting || widget.painting;
        const int before = widget.paints;
        widget.repaint();
        paintsWhileOpen += widget.paints - before;
    };
    widget.show();
    processUntil([&] { return !boxes.messages().empty(); });

    EXPECT_FALSE(shownWhilePainting) << "a box must not run its loop inside a paint event";
    EXPECT_GE(paintsWhileOpen, 1);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages().front().text, sp::ansi("フォントがありません."));
    EXPECT_TRUE(widget.isVisible());

    // The box is not left busy: the next failing paint shows again.
    boxes.whileOpen = nullptr;
    widget.update();
    processUntil([&] { return boxes.messages().size() == 2; });
}

TEST_F(ApplicationTest, HintAndTitle) {
    std::vector<std::string> changes;
    QObject::connect(&app(), &sp::Application::hintChanged,
                     [&](const std::string& hint) { changes.push_back(hint); });
    app().setHint(sp::ansi("ファイルを開く"));
    app().setHint(sp::ansi("ファイルを開く"));
    EXPECT_EQ(changes, std::vector<std::string>{sp::ansi("ファイルを開く")});

    QMenu menu;
    menu.addAction(QStringLiteral("x"));
    menu.popup(QPoint(10, 10));
    processUntil([&] { return menu.isVisible(); });
    menu.hide();
    EXPECT_EQ(app().hint(), " ");

    // The title is ours; Qt's display name would end up in every window title.
    const QString displayName = QGuiApplication::applicationDisplayName();
    app().setTitle(sp::ansi("別の題"));
    EXPECT_EQ(app().title(), sp::ansi("別の題"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);
}

TEST_F(ApplicationTest, OrderlyStopBeforeTheEventLoop) {
    QWidget window;
    bool pastTheStop = false;
    const int code = sp::runMain([&] {
        window.show();
        sp::orderlyStop(&window, sp::ansi("INI ファイルが不正です"));
        pastTheStop = true;
        return 7;
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(pastTheStop);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(app().stopRequested());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages().front().kind, sp::MessageKind::Plain);
    EXPECT_EQ(boxes.messages().front().text, sp::ansi("INI ファイルが不正です"));
    EXPECT_EQ(boxes.captions().front(), sp::ansi("テスト"));

    // A main that goes on to run the loop anyway ends at once, without running it (a loop that
    // ran would handle the zero-time call first, and end with its code).
    bool loopRan = false;
    QObject context;  // drops the call when the test ends
    QTimer::singleShot(0, &context, [&] {
        loopRan = true;
        QCoreApplication::exit(99);
    });
    EXPECT_EQ(sp::Application::exec(), 0);
    EXPECT_FALSE(loopRan);
}

TEST_F(ApplicationTest, OrderlyStopInsideTheEventLoop) {
    QWidget window;
    window.show();
    QTimer::singleShot(0, &window,
                       [&] { sp::orderlyStop(&window, sp::ansi("INI ファイルが見つかりません")); });
    // A loop the stop did not end would meet the test's time-out.
    const int code = sp::runMain([] { return sp::Application::exec(); });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(window.isVisible());
    // Only the stop's own message: the abort itself is swallowed without a box.
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages().front().text, sp::ansi("INI ファイルが見つかりません"));
    EXPECT_TRUE(recorded.empty());
}

TEST_F(ApplicationTest, OrderlyStopWithoutMessageOrWindow) {
    EXPECT_THROW(sp::orderlyStop(nullptr, ""), sp::SilentAbort);
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_TRUE(app().stopRequested());
}

TEST_F(ApplicationTest, RunMainReturnsTheLoopsCodeOrReportsAStartUpError) {
    EXPECT_EQ(sp::runMain([] { return 3; }), 3);
    EXPECT_TRUE(boxes.messages().empty());

    EXPECT_EQ(sp::runMain([]() -> int { throw sp::IoError("cannot read"); }), 1);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages().front().text, "cannot read.");
    EXPECT_EQ(boxes.messages().front().kind, sp::MessageKind::Error);
}

}  // namespace
