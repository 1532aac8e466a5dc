/*
 * Covers the capture tool in two layers. The first is its pure parts: the picture file name made
 * from calendar date parts and the time, the countdown cycle's steps, the rectangle text, and
 * saving BMP files that never replace an older one. The second is the TApFormCapt window. The
 * tests inject a FakeCapture through a CaptureFormHost moved into the form, and keep a raw pointer
 * to change the fake's window later. Each timer step is driven by calling runStep directly, while
 * ScriptedDialogs and the recording process backend collect the messages and program starts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "lib/calendar/zu_lib_date.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/process/recording_backend.h"
#include "programs/calmira/tools/ap_capt.h"
#include "programs/calmira/tools/capture_core.h"
#include "tests/support/temp_dir.h"

namespace sorvane::calmira {
namespace {

using platform::ansi;
using platform::EncodeDateTime;
using Action = CaptureCycle::Action;

// The expected name uses zuTDate2K's y as two digits, k, s and w as one digit each, then HHMMSS.
// The length check against a 19-character template pins those widths.
TEST(Capture, FileNameFromWeekSeasonDateAndTime) {
    const platform::DateTime now = EncodeDateTime(2026, 12, 14, 14, 3, 12);
    int y = 0, k = 0, s = 0, f = 0, w = 0;
    lib::zuTDate2K(platform::DateOf(now), y, k, s, f, w);
    char expected[40];
    std::snprintf(expected, sizeof expected, "sor%02d%d%d%d_140312.bmp", y, k, s, w);
    EXPECT_EQ(CaptureFileName(now), expected);
    EXPECT_EQ(CaptureFileName(now).size(), std::string("sor09325_140312.bmp").size());
}

// Each pair is the remaining count for a ShowRemaining step and the delay in ms for any other
// step. The list fixes the order: countdown, take the window after 1000 ms, wait 200 ms, capture,
// then the next countdown. After stop, the only step is Ended.
TEST(Capture, CycleCountsDownInHalfSecondsThenCapturesAndStartsAgain) {
    CaptureCycle cycle;
    cycle.start(2);
    std::vector<std::pair<Action, int>> steps;
    for (int i = 0; i < 9; ++i) {
        const CaptureCycle::Step s = cycle.next(1);
        steps.emplace_back(s.action, s.action == Action::ShowRemaining ? s.remaining : s.delayMs);
    }
    const std::vector<std::pair<Action, int>> expected = {
        {Action::ShowRemaining, 2}, {Action::ShowRemaining, 1}, {Action::ShowRemaining, 1},
        {Action::ShowRemaining, 0}, {Action::TakeWindow, 1000}, {Action::Wait, 200},
        {Action::Capture, 0},       {Action::ShowRemaining, 1}, {Action::ShowRemaining, 0},
    };
    EXPECT_EQ(steps, expected);
    cycle.stop();
    EXPECT_EQ(cycle.next(1).action, Action::Ended);
}

// Right and Bottom are x + width and y + height (10 + 300 = 310, 20 + 200 = 220), not
// QRect::right(), which would give 309.
TEST(Capture, RectText) {
    EXPECT_EQ(RectText(QRect(10, 20, 300, 200)), "Left:10,Top:20,Right:310,Bottom:220");
}

// The file is saved in the folder itself with mode 0600 and reads back as BMP. Two more saves in
// the same second get numbered variants, "_2.bmp" and "_3.bmp" in place of ".bmp", and the first
// red picture is left unchanged. Exactly three files remain, and a null image throws IoError.
TEST(Capture, SaveWritesIntoTheWorkFolderItselfAndNeverReplaces) {
    testing::TempDir dir;
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const platform::DateTime now = EncodeDateTime(2026, 12, 14, 14, 3, 12);
    const std::string path = SaveCapture(image, dir.path(), now);
    EXPECT_EQ(path, dir.path() + CaptureFileName(now));  // the folder itself, no subfolder
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QImage back;
    ASSERT_TRUE(back.load(QString::fromUtf8(path.c_str()), "BMP"));
    EXPECT_EQ(back.size(), QSize(4, 3));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(Qt::red));

    // Two more in the same second: new names, the first picture stays.
    image.fill(Qt::blue);
    const std::string second = SaveCapture(image, dir.path(), now);
    const std::string third = SaveCapture(image, dir.path(), now);
    EXPECT_EQ(second, dir.path() + CaptureFileNameVariant(now, 2));
    EXPECT_EQ(third, dir.path() + CaptureFileNameVariant(now, 3));
    EXPECT_EQ(CaptureFileNameVariant(now, 2).substr(CaptureFileName(now).size() - 4), "_2.bmp");
    ASSERT_TRUE(back.load(QString::fromUtf8(path.c_str()), "BMP"));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(Qt::red));
    ASSERT_TRUE(back.load(QString::fromUtf8(second.c_str()), "BMP"));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(Qt::blue));

    // Nothing but the pictures is left in the folder.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().extension(), ".bmp") << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 3);

    EXPECT_THROW(SaveCapture(QImage(), dir.path(), now), platform::IoError);
}

// A service that reports a fixed window (none when `window` is empty) and paints a given image.
class FakeCapture final : public CaptureService {
public:
    bool supported() const override { return true; }
    // Gives no window while `window` is reset, which lets a test imitate a session with nothing
    // focused.
    std::optional<ActiveWindowInfo> activeWindow() override {
        if (!window) return std::nullopt;
        return window;
    }
    // Records the asked rectangle and returns a green image of its size. A test can then compare
    // the grab and the clipboard size with the window.
    QImage grab(const QRect& rect) override {
        grabbed = rect;
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
    }
    QRect grabbed;
    // The default window sits at 5,6 with size 8x4, which is the "Left:5,Top:6,Right:13,Bottom:10"
    // text checked below.
    std::optional<ActiveWindowInfo> window = ActiveWindowInfo{QRect(5, 6, 8, 4), "Win"};
};

// A default host has no capture service, so the start click only shows one "not supported"
// message. No cycle begins, and Start stays enabled.
TEST(CaptureWindow, OffscreenSessionIsNotSupported) {
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogService scoped(dialogs);
    TApFormCapt form(CaptureFormHost{});
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("画像キャプチャー(Calmira)"));
    form.btnStartClick();
    EXPECT_FALSE(form.running());
    EXPECT_TRUE(form.btnStart->isEnabled());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].text.find("not supported"), std::string::npos);
}

// The fixed clock makes the file name predictable. With 1 second, the steps run: countdown to 0,
// take the active window (its rect text and title), wait 200 ms with nothing saved, then capture.
// The capture writes a BMP beginning "BM", puts an 8x4 image on the clipboard and queues the next
// countdown. Closing the shown window reports state 3 through onState.
TEST(CaptureWindow, CycleCapturesToClipboardAndFileUntilStopped) {
    testing::TempDir dir;
    platform::FixedClock clock(EncodeDateTime(2026, 12, 14, 9, 0, 0));
    platform::ScopedClock scopedClock(clock);
    auto fake = std::make_unique<FakeCapture>();
    FakeCapture* service = fake.get();
    int state = 0;
    CaptureFormHost host;
    host.tmpDir = dir.path();
    host.onState = [&state](int s) { state = s; };
    host.service = std::move(fake);
    TApFormCapt form(std::move(host));
    form.edtSec->setText(QStringLiteral("1"));

    form.btnStartClick();
    EXPECT_TRUE(form.running());
    EXPECT_FALSE(form.btnStart->isEnabled());
    EXPECT_TRUE(form.btnStop->isEnabled());
    EXPECT_EQ(form.edtRes->text(), QStringLiteral("1"));
    form.runStep();  // 0
    form.runStep();  // the active window
    EXPECT_EQ(form.edtRect->text(), QStringLiteral("Left:5,Top:6,Right:13,Bottom:10"));
    EXPECT_EQ(form.edtTitle->text(), QStringLiteral("Win"));
    form.runStep();  // 200 ms more
    EXPECT_TRUE(form.lastSaved().empty());
    form.runStep();  // the capture
    EXPECT_EQ(service->grabbed, QRect(5, 6, 8, 4));
    ASSERT_FALSE(form.lastSaved().empty());
    EXPECT_TRUE(testing::readFile(form.lastSaved()).starts_with("BM"));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(8, 4));
    EXPECT_TRUE(form.stepPending());  // the next countdown is under way

    form.btnStopClick();
    EXPECT_FALSE(form.running());
    EXPECT_FALSE(form.stepPending());
    EXPECT_TRUE(form.btnStart->isEnabled());

    form.show();
    form.close();
    EXPECT_EQ(state, 3);
}

// With 0 seconds the window is taken at once. While none is found, every cycle records a zero
// rectangle and saves nothing. The message is shown once per start, not once per cycle, and the
// countdown keeps going.
TEST(CaptureWindow, NoActiveWindowIsSaidOnceForEachStartAndNothingIsSaved) {
    // A screen without a window manager and without a focused window names no active window.
    testing::TempDir dir;
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogService scoped(dialogs);
    auto fake = std::make_unique<FakeCapture>();
    FakeCapture* service = fake.get();
    service->window.reset();
    CaptureFormHost host;
    host.tmpDir = dir.path();
    host.service = std::move(fake);
    TApFormCapt form(std::move(host));
    form.edtSec->setText(QStringLiteral("0"));
    const std::string told = ansi("アクティブなウィンドウが分からないため、キャプチャーできませんでした。") +
                             "\r\n" +
                             ansi("カウントダウンの間に、写したいウィンドウをクリックしてください。");

    form.btnStartClick();                 // at once the window is taken
    for (int step = 0; step < 5; ++step)  // the capture, then a second cycle
        form.runStep();
    EXPECT_TRUE(form.running());  // the countdown goes on: a window may come forward
    EXPECT_EQ(form.edtRect->text(), QStringLiteral("Left:0,Top:0,Right:0,Bottom:0"));
    EXPECT_TRUE(form.lastSaved().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, told);

    // A window found later is captured; a new start says it again when there is none.
    service->window = ActiveWindowInfo{QRect(1, 2, 3, 4), "Later"};
    for (int step = 0; step < 3 && form.lastSaved().empty(); ++step)
        form.runStep();
    EXPECT_FALSE(form.lastSaved().empty());
    form.btnStopClick();
    service->window.reset();
    form.btnStartClick();
    EXPECT_EQ(dialogs.messages().size(), 2u);
    form.btnStopClick();
}

// "abc", an empty box and "-3" are each refused with the same message, and nothing starts. Typed
// keys are held to digits, so "1x2" becomes "12".
TEST(CaptureWindow, SecondsBoxThatIsNoNumberStartsNothing) {
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogService scoped(dialogs);
    CaptureFormHost host;
    host.service = std::make_unique<FakeCapture>();
    TApFormCapt form(std::move(host));
    for (const char* text : {"abc", "", "-3"}) {
        form.edtSec->setText(QString::fromLatin1(text));
        form.btnStartClick();
        EXPECT_FALSE(form.running()) << text;
    }
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(dialogs.messages()[0].text, ansi("秒は0から9999までの数字で入力してください。"));
    // Typing is held to digits.
    form.edtSec->clear();
    QTest::keyClicks(form.edtSec, QStringLiteral("1x2"));
    EXPECT_EQ(form.edtSec->text(), QStringLiteral("12"));

    // Changed while running: the cycle ends, says why, and can be started again.
    form.edtSec->setText(QStringLiteral("5"));
    form.btnStartClick();
    ASSERT_TRUE(form.running());
    form.edtSec->setText(QStringLiteral("x"));
    form.runStep();
    EXPECT_FALSE(form.running());
    EXPECT_FALSE(form.stepPending());
    EXPECT_TRUE(form.btnStart->isEnabled());
    EXPECT_EQ(dialogs.messages().size(), 4u);
}

// Closing stops the cycle and clears the queued step. A runStep called after that saves nothing.
TEST(CaptureWindow, ClosingTheWindowStopsTheCycle) {
    testing::TempDir dir;
    CaptureFormHost host;
    host.tmpDir = dir.path();
    host.service = std::make_unique<FakeCapture>();
    TApFormCapt form(std::move(host));
    form.show();
    form.edtSec->setText(QStringLiteral("1"));
    form.btnStartClick();
    ASSERT_TRUE(form.running());
    form.close();
    EXPECT_FALSE(form.running());
    EXPECT_FALSE(form.stepPending());
    form.runStep();  // a step that was already due does nothing
    EXPECT_TRUE(form.lastSaved().empty());
}

// 100 is handled but starts nothing. 101 starts a program whose last argument is the read-me path.
// 0xF060 is not handled, and the call returns false.
TEST(CaptureWindow, ReadMeCommandOpensTheDocumentInTheEditor) {
    platform::RecordingProcessBackend backend;
    platform::ScopedProcessBackend scoped(backend);
    CaptureFormHost host;
    host.readme = "/opt/cal/zust/Calmira.zurm";
    TApFormCapt form(std::move(host));
    EXPECT_TRUE(form.WMSysCommand(100));
    EXPECT_TRUE(backend.starts.empty());
    EXPECT_TRUE(form.WMSysCommand(101));
    ASSERT_EQ(backend.starts.size(), 1u);
    EXPECT_EQ(backend.starts[0].argv.back(), "/opt/cal/zust/Calmira.zurm");
    EXPECT_FALSE(form.WMSysCommand(0xF060));
}

}  // namespace
}  // namespace sorvane::calmira
