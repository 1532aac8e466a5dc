#include "platform/app/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "platform/app/application.h"
#include "platform/app/message_dialog.h"
#include "platform/app/qt_dialogs.h"
#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/fs/program.h"
#include "tests/support/temp_dir.h"

namespace sp = sorvane::platform;
using sp::ModalResult;

namespace {

// --- the free functions, through a scripted service --------------------------------------------

TEST(Dialogs, FunctionsAskForTheRightBoxes) {
    sp::Application::instance()->setTitle(sp::ansi("題名"));
    sp::ScriptedDialogs boxes;
    const sp::ScopedDialogService scope(boxes);
    const std::vector<ModalResult> ok{ModalResult::Ok};
    const std::vector<ModalResult> ync{ModalResult::Yes, ModalResult::No, ModalResult::Cancel};
    const std::vector<ModalResult> ynca{ModalResult::Yes, ModalResult::No, ModalResult::Cancel,
                                        ModalResult::All};

    sp::showMessage("a");
    sp::information("b");
    sp::warning("c", "ziName");
    sp::error("d");
    boxes.queueAnswer(ModalResult::No);
    EXPECT_EQ(sp::askYesNoCancel("e", "ReName", ModalResult::No), ModalResult::No);
    boxes.queueAnswer(ModalResult::All);
    EXPECT_EQ(sp::askYesNoCancelAll("f", {}, ModalResult::Yes, QPoint(5, 6)), ModalResult::All);
    // Without a queued answer the default button answers.
    EXPECT_EQ(sp::askYesNoCancel("g", {}, ModalResult::Cancel), ModalResult::Cancel);

    const struct {
        sp::MessageKind kind;
        std::vector<ModalResult> buttons;
        std::string caption;
        ModalResult defaultButton;
    } expected[] = {
        {sp::MessageKind::Plain, ok, sp::ansi("題名"), ModalResult::Ok},
        {sp::MessageKind::Information, ok, sp::ansi("題名"), ModalResult::Ok},
        {sp::MessageKind::Warning, ok, "ziName", ModalResult::Ok},
        {sp::MessageKind::Error, ok, sp::ansi("題名"), ModalResult::Ok},
        {sp::MessageKind::Confirmation, ync, "ReName", ModalResult::No},
        {sp::MessageKind::Confirmation, ynca, sp::ansi("題名"), ModalResult::Yes},
        {sp::MessageKind::Confirmation, ync, sp::ansi("題名"), ModalResult::Cancel},
    };
    ASSERT_EQ(boxes.messages().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const sp::MessageRequest& shown = boxes.messages()[i];
        EXPECT_EQ(shown.text, std::string(1, static_cast<char>('a' + i)));
        EXPECT_EQ(shown.kind, expected[i].kind);
        EXPECT_EQ(shown.buttons, expected[i].buttons);
        EXPECT_EQ(boxes.captions()[i], expected[i].caption);
        EXPECT_EQ(shown.defaultButton, expected[i].defaultButton);
    }
    EXPECT_EQ(boxes.messages()[5].at, QPoint(5, 6));
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
}

TEST(Dialogs, ScriptedFileDialogs) {
    sp::ScriptedDialogs boxes;
    const sp::ScopedDialogService scope(boxes);
    boxes.queueFile(sp::ansi("/tmp/文書.txt"));
    sp::FileRequest request;
    request.folder = "/tmp/";
    EXPECT_EQ(sp::openFileName(request), sp::ansi("/tmp/文書.txt"));
    EXPECT_EQ(sp::saveFileName(request), std::nullopt);  // nothing queued: cancelled
    ASSERT_EQ(boxes.openRequests().size(), 1u);
    ASSERT_EQ(boxes.saveRequests().size(), 1u);
    EXPECT_EQ(boxes.openRequests().front().folder, "/tmp/");
}

// --- pure helpers ------------------------------------------------------------------------------

TEST(Dialogs, PlacementKeepsTheBoxOnScreen) {
    const QRect screen(0, 0, 800, 600);
    const QRect second(800, -100, 1024, 768);
    const struct {
        QPoint at;
        QSize size;
        QRect screen;
        QPoint placed;
    } cases[] = {
        {{100, 100}, {200, 100}, screen, {100, 100}},    // fits as asked
        {{700, 550}, {200, 100}, screen, {596, 496}},    // right and bottom edge, 4 pixels off
        {{-50, -20}, {200, 100}, screen, {4, 4}},        // left and top edge
        {{10, 10}, {900, 700}, screen, {4, 4}},          // larger than the screen: top-left shows
        {{1700, 600}, {300, 150}, second, {1520, 514}},  // a screen that is not at the origin
        {{790, -100}, {300, 150}, second, {804, -96}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sp::placeOnScreen(c.at, c.size, c.screen), c.placed) << c.at.x() << "," << c.at.y();
    }
}

TEST(Dialogs, FiltersListBothCasesOfEachPattern) {
    const struct {
        std::string filter;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {"ZUST (*.ZUST)|*.ZUST", {QStringLiteral("ZUST (*.ZUST *.zust)")}},
        {"Text|*.TXT;*.log|All files (*.*)|*.*",
         {QStringLiteral("Text (*.TXT *.txt *.log *.LOG)"), QStringLiteral("All files (*)")}},
        {"|*.Ini", {QStringLiteral("*.Ini *.ini *.INI (*.Ini *.ini *.INI)")}},
        {"Dangling", {}},
        // "ポ" is 0x83 0x7C: its second byte is "|" and must not split the text.
        {sp::ansi("ポスター (*.TXT)|*.TXT"),
         {sp::qs(sp::ansi("ポスター")) + QStringLiteral(" (*.TXT *.txt)")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sp::nameFilters(c.filter), c.expected) << c.filter;
}

// --- the real dialogs ------------------------------------------------------------------------------

// Runs `act` on the modal window once it is up (and `accept` takes it), from the event loop. It
// looks again until one is: a window that never comes is caught by the test's time-out, not by a
// guess at how long a loaded machine takes to show one.
void whenModal(std::function<bool(QWidget*)> accept, std::function<void(QWidget*)> act) {
    QTimer::singleShot(10, [accept = std::move(accept), act = std::move(act)]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && accept(modal))
            act(modal);
        else
            whenModal(std::move(accept), std::move(act));
    });
}

bool isMessageBox(QWidget* w) {
    return qobject_cast<sp::MessageDialog*>(w) != nullptr;
}
bool isFileDialog(QWidget* w) {
    return qobject_cast<QFileDialog*>(w) != nullptr;
}

// Types a name into the dialog's name field, as a user does.
void typeName(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

// No translation file is loaded in this program: what a box reads, its own code sets.
class QtDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
        // A dialog that a test failed to close must not hang the run (a box with 100 kB of text
        // takes seconds to lay out under the sanitizers on a loaded machine).
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a dialog was left open: " << modal->metaObject()->className();
                modal->close();
            }
        });
        watchdog_.start(60000);
    }

    sp::QtDialogService service;

private:
    QTimer watchdog_;
};

struct ShownBox {
    QString title;
    QStringList labels;
    QString defaultLabel;
};

ShownBox readBox(QWidget* modal) {
    ShownBox shown;
    shown.title = modal->windowTitle();
    for (const auto& [button, result] : qobject_cast<sp::MessageDialog*>(modal)->answers()) {
        shown.labels.append(button->text());
        if (auto* push = qobject_cast<QPushButton*>(button); push && push->isDefault())
            shown.defaultLabel = push->text();
    }
    return shown;
}

TEST_F(QtDialogsTest, TheReplaceQuestionsReadInJapanese) {
    const struct {
        const char* what;
        std::vector<ModalResult> buttons;
        ModalResult defaultButton;
        QStringList labels;
    } questions[] = {
        // The folder controls' question before a file is replaced.
        {"replace a file",
         {ModalResult::Yes, ModalResult::YesToAll, ModalResult::No, ModalResult::Cancel},
         ModalResult::No,
         {QStringLiteral("はい(&Y)"), QStringLiteral("すべてはい(&A)"), QStringLiteral("いいえ(&N)"),
          QStringLiteral("キャンセル")}},
        // The editor's question before a found text is replaced.
        {"replace a text",
         {ModalResult::Yes, ModalResult::No, ModalResult::Cancel, ModalResult::All},
         ModalResult::Yes,
         {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"), QStringLiteral("キャンセル"),
          QStringLiteral("すべて(&A)")}},
        {"a notice", {ModalResult::Ok}, ModalResult::Ok, {QStringLiteral("OK")}},
    };
    for (const auto& q : questions) {
        SCOPED_TRACE(q.what);
        sp::MessageRequest request;
        request.kind = sp::MessageKind::Confirmation;
        request.text = sp::ansi("置換しますか？");
        request.caption = "ReName";
        request.buttons = q.buttons;
        request.defaultButton = q.defaultButton;
        // Each button gives its own answer.
        for (std::size_t k = 0; k < q.buttons.size(); ++k) {
            ShownBox shown;
            whenModal(isMessageBox, [&](QWidget* modal) {
                shown = readBox(modal);
                qobject_cast<sp::MessageDialog*>(modal)->answers()[k].first->click();
            });
            EXPECT_EQ(service.message(request), q.buttons[k]);
            EXPECT_EQ(shown.title, QStringLiteral("ReName"));
            EXPECT_EQ(shown.labels, q.labels);
            const auto at =
                std::find(q.buttons.begin(), q.buttons.end(), q.defaultButton) - q.buttons.begin();
            EXPECT_EQ(shown.defaultLabel, q.labels[static_cast<int>(at)]);
        }
    }
}

TEST_F(QtDialogsTest, EnterTakesTheDefaultButtonAndEscapeCancels) {
    sp::MessageRequest request;
    request.text = "?";
    request.buttons = {ModalResult::Yes, ModalResult::No, ModalResult::Cancel};
    request.defaultButton = ModalResult::No;
    whenModal(isMessageBox, [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(service.message(request), ModalResult::No);
    whenModal(isMessageBox, [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(service.message(request), ModalResult::Cancel);
    // A box without Cancel closed by Escape answers its one button, or No.
    request.buttons = {ModalResult::Ok};
    whenModal(isMessageBox, [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(service.message(request), ModalResult::Ok);
    request.buttons = {ModalResult::Yes, ModalResult::No};
    whenModal(isMessageBox, [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(service.message(request), ModalResult::No);
}

TEST_F(QtDialogsTest, TheCaptionIsTheProgramsOwnName) {
    // The editor's links: the box names the program as the user started it.
    sp::Application::instance()->setTitle("Orrindel");
    const struct {
        const char* started;
        const char* caption;
    } cases[] = {{"/opt/sorvane/bin/Quirel", "Quirel"}, {"/opt/sorvane/bin/Quirview.exe", "Quirview"}};
    for (const auto& c : cases) {
        char* argv[] = {const_cast<char*>(c.started)};
        sp::initProgram(1, argv);
        sp::MessageRequest request;
        request.text = "x";
        QString title;
        whenModal(isMessageBox, [&title](QWidget* box) {
            title = box->windowTitle();
            qobject_cast<QDialog*>(box)->reject();
        });
        service.message(request);
        EXPECT_EQ(title, QString::fromLatin1(c.caption));
    }
    sp::initProgram(0, nullptr);
}

// Shows `text` on a screen of `size` (a panel of 40 below) and answers the box's outer bounds, the
// text its area holds, whether the area scrolls and whether any line of it is wider than the
// area shows.
struct FittedBox {
    QRect outer;
    QRect area;
    QString text;
    bool scrolls = false;
    bool cut = false;
    int emptyBelow = 0;  // the height of the area that no text fills
    int lineHeight = 0;
    int namesBroken = 0;  // names in 「」 that begin on one line and end on another
    QString copied;       // what copying the whole text gives
};

// The names in 「」 of the laid-out text area that are broken across lines.
int brokenNames(QTextEdit& area) {
    int broken = 0;
    for (QTextBlock block = area.document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        for (qsizetype open = text.indexOf(u'「'); open >= 0; open = text.indexOf(u'「', open + 1)) {
            const qsizetype close = text.indexOf(u'」', open);
            if (close < 0) break;
            broken += layout->lineForTextPosition(static_cast<int>(open)).lineNumber() !=
                      layout->lineForTextPosition(static_cast<int>(close)).lineNumber();
        }
    }
    return broken;
}

FittedBox showOn(const QSize& size, const sp::MessageRequest& request) {
    const sp::FixedScreenService screen(
        {sp::ScreenInfo{QRect(QPoint(0, 0), size), QRect(0, 0, size.width(), size.height() - 40), 96}});
    const sp::ScopedScreenService scoped(screen);
    FittedBox fitted;
    fitted.area = screen.availableGeometry();
    whenModal(isMessageBox, [&fitted](QWidget* modal) {
        auto* box = qobject_cast<sp::MessageDialog*>(modal);
        // The box takes its place again once it is framed: read it after that.
        QTimer::singleShot(0, box, [&fitted, box] {
            fitted.outer = box->frameGeometry();
            QTextEdit* area = box->textArea();
            fitted.text = area->toPlainText();
            fitted.scrolls =
                area->verticalScrollBar()->isVisible() && area->verticalScrollBar()->maximum() > 0;
            fitted.cut = area->document()->size().width() > area->viewport()->width() ||
                         area->horizontalScrollBar()->maximum() > 0 ||
                         (!fitted.scrolls && area->document()->size().height() > area->viewport()->height());
            fitted.emptyBelow = area->viewport()->height() - qRound(area->document()->size().height());
            fitted.lineHeight = QFontMetrics(area->font()).lineSpacing();
            fitted.namesBroken = brokenNames(*area);
            area->selectAll();
            area->copy();
            fitted.copied = QApplication::clipboard()->text();
            box->reject();
        });
    });
    sp::QtDialogService().message(request);
    return fitted;
}

FittedBox showOn(const QSize& size, const std::string& text, sp::MessageKind kind = sp::MessageKind::Error) {
    sp::MessageRequest request;
    request.kind = kind;
    request.text = text;
    return showOn(size, request);
}

TEST_F(QtDialogsTest, EveryTextFitsTheScreenWhole) {
    // Folder names of a thousand letters: nothing to break a line at but the box's edge.
    std::string path = "/home/user";
    while (path.size() < 100 * 1024)
        path += "/" + std::string(1000, 'a') + sp::ansi("フォルダ");
    std::string forty;
    for (int line = 1; line <= 40; ++line)
        forty += sp::ansi("行 ") + std::to_string(line) + "\r\n";
    const std::string sentence =
        sp::ansi("ファイル「/home/user/文書/メモ.txt」を保存できません（書き込みが許可されていません）。") +
        sp::ansi("別の場所を選んでください。");
    const struct {
        const char* what;
        std::string text;
        bool scrolls800, scrolls2560;
    } texts[] = {
        {"a 100 kB path", "[" + path + sp::ansi("]が見つかりません"), true, true},
        {"40 lines", forty, true, false},
        {"a long sentence", sentence, false, false},
        {"a word", "OK", false, false},
    };
    for (const QSize screen : {QSize(800, 600), QSize(1280, 1024), QSize(2560, 1600)}) {
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(t.what) + " on " + std::to_string(screen.width()));
            const FittedBox box = showOn(screen, t.text);
            EXPECT_TRUE(box.area.contains(box.outer)) << box.outer.x() << "," << box.outer.y() << " "
                                                      << box.outer.width() << "x" << box.outer.height();
            EXPECT_EQ(box.text, sp::qs(t.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            EXPECT_FALSE(box.cut);
            if (screen.width() == 800) {
                EXPECT_EQ(box.scrolls, t.scrolls800);
            } else if (screen.width() == 2560) {
                EXPECT_EQ(box.scrolls, t.scrolls2560);
            }
        }
    }
}

// The notices of a program's start, in one box: a list that scrolls when it is long, each entry
// wrapped between words, and a file name never broken where a line of the screen can hold it.
TEST_F(QtDialogsTest, NoticesMakeOneListWithEveryFileNameWhole) {
    const auto notice = [](const std::string& name) {
        return sp::ansi("前回、ファイル「") + name + sp::ansi("」の保存が途中で終わりました。") + "\r\n" +
               sp::ansi("ファイルはその後書き換えられているため、そのままにしました。") + "\r\n" +
               sp::ansi(
                   "保存前の内容は「/home/user/.cache/sorvane-saves/"
                   "save-0123456789ab.kept」に残してあります。");
    };
    const std::string name = "/home/user/" + sp::ansi("長い名前のフォルダ") +
                             "/my documents/report-2025 final (" + sp::ansi("第二版") + ").txt";
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(notice(name + std::to_string(i)));
    const struct {
        const char* what;
        std::vector<std::string> items;
        bool scrolls;
        int broken;
    } cases[] = {
        {"one notice", {notice(name)}, false, 0},
        {"three hundred", many, true, 0},
        // Wider than any line: broken, never cut.
        {"a name wider than the screen", {notice("/home/user/" + std::string(400, 'a') + ".txt")}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sp::MessageRequest request;
        request.kind = sp::MessageKind::Warning;
        request.items = c.items;
        const FittedBox box = showOn(QSize(800, 600), request);
        EXPECT_TRUE(box.area.contains(box.outer));
        EXPECT_EQ(box.scrolls, c.scrolls);
        EXPECT_FALSE(box.cut);
        EXPECT_EQ(box.namesBroken, c.broken);
        QStringList lines;
        for (const std::string& item : c.items)
            lines.append(sp::qs(item).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_EQ(box.copied, lines.join(u'\n')) << "copied as given";
    }
}

TEST_F(QtDialogsTest, AFewLinesMakeABoxNoTallerThanThem) {
    const std::string fourLines =
        sp::ansi("DirZip指定の[ /home/user/.cache/aozora ]ディレクトリはありません\r\n") +
        sp::ansi("正しいディレクトリを指定してください\r\n") +
        sp::ansi("フォルダ「/home/user/.cache/aozora/」を作成できません。\r\n") +
        sp::ansi("フォルダではありません（途中にファイルがあります）。");
    for (const sp::MessageKind kind : {sp::MessageKind::Plain, sp::MessageKind::Error}) {
        for (const QSize screen : {QSize(800, 600), QSize(1280, 1024)}) {
            SCOPED_TRACE(std::to_string(screen.width()) +
                         (kind == sp::MessageKind::Plain ? " plain" : " error"));
            const FittedBox box = showOn(screen, fourLines, kind);
            EXPECT_FALSE(box.scrolls);
            EXPECT_FALSE(box.cut);
            EXPECT_LT(box.emptyBelow, box.lineHeight) << "the text area is taller than its four lines";
        }
    }
}

TEST_F(QtDialogsTest, MessageBoxAtAPointStaysOnScreen) {
    const QRect screen = sp::screens().availableGeometry();
    sp::MessageRequest request;
    request.text = "near the corner";
    request.at = screen.bottomRight() - QPoint(10, 10);
    QRect placed;
    whenModal(isMessageBox, [&](QWidget* box) {
        // Let the queued placement run once the box has its frame.
        QTimer::singleShot(0, box, [&placed, box] {
            placed = box->frameGeometry();
            qobject_cast<QDialog*>(box)->accept();
        });
    });
    service.message(request);
    ASSERT_FALSE(placed.isNull());
    EXPECT_EQ(placed.right(), screen.right() - 4);
    EXPECT_EQ(placed.bottom(), screen.bottom() - 4);
}

TEST_F(QtDialogsTest, OpenFileStartsInTheFolderAndReturnsTheConvertedName) {
    const sorvane::testing::TempDir dir;
    // "é" and "한" have no code page 932 code: the name comes back with pairs and opens again.
    const std::string utf8Name = dir.write("caf\xC3\xA9_\xED\x95\x9C.ZUST", "x");
    dir.write("other.txt", "y");
    sp::FileRequest request;
    request.folder = sp::fromUtf8(dir.path());
    request.filter = "ZUST (*.ZUST)|*.ZUST";

    QString directory;
    QStringList filters;
    whenModal(isFileDialog, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        directory = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        typeName(dialog, QString::fromUtf8(utf8Name).section(u'/', -1));
        static_cast<QDialog*>(dialog)->accept();
    });
    const auto chosen = service.openFile(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(sp::toUtf8(*chosen), utf8Name);
    EXPECT_NE(*chosen, utf8Name);  // the program sees code page 932 with pairs, not UTF-8
    EXPECT_EQ(directory + u'/', QString::fromUtf8(dir.path()));
    EXPECT_EQ(filters, QStringList{QStringLiteral("ZUST (*.ZUST *.zust)")});

    whenModal(isFileDialog, [](QWidget* dialog) { qobject_cast<QFileDialog*>(dialog)->reject(); });
    EXPECT_EQ(service.openFile(request), std::nullopt);
}

TEST_F(QtDialogsTest, SaveAsksBeforeReplacing) {
    const sorvane::testing::TempDir dir;
    const std::string existing = dir.write("old.txt", "keep");
    sp::FileRequest request;
    request.folder = dir.path();

    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        request.confirmReplace = confirm;
        bool asked = false;
        whenModal(isFileDialog, [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (confirm) {
                whenModal(
                    [dialog](QWidget* w) { return w != dialog && qobject_cast<QMessageBox*>(w) != nullptr; },
                    [&asked](QWidget* box) {
                        asked = true;
                        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
                    });
            }
            typeName(dialog, QStringLiteral("old.txt"));
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_EQ(service.saveFile(request), existing);
        EXPECT_EQ(asked, confirm);
    }
    EXPECT_EQ(sorvane::testing::readFile(existing), "keep");
}

}  // namespace
