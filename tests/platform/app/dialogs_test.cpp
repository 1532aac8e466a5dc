#include "platform/app/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "platform/app/application.h"
#include "platform/app/qt_dialogs.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/app/startup.h"
#include "platform/core/cp932.h"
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
    return qobject_cast<QMessageBox*>(w) != nullptr;
}
bool isFileDialog(QWidget* w) {
    return qobject_cast<QFileDialog*>(w) != nullptr;
}

QAbstractButton* buttonLabelled(QWidget* box, const QString& part) {
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        if (button->text().contains(part)) return button;
    }
    return nullptr;
}

// Types a name into the dialog's name field, as a user does.
void typeName(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

class QtDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sp::loadJapaneseTranslation(*QCoreApplication::instance()); }

    void SetUp() override {
        // A dialog that a test failed to close must not hang the run.
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a dialog was left open: " << modal->metaObject()->className();
                modal->close();
            }
        });
        watchdog_.start(5000);
    }

    sp::QtDialogService service;

private:
    QTimer watchdog_;
};

TEST_F(QtDialogsTest, MessageBoxShowsTextCaptionJapaneseButtonsAndDefault) {
    sp::MessageRequest request;
    request.kind = sp::MessageKind::Confirmation;
    request.text = sp::ansi("置換しますか？");
    request.caption = "ReName";
    request.buttons = {ModalResult::Yes, ModalResult::No, ModalResult::Cancel, ModalResult::All};
    request.defaultButton = ModalResult::No;

    QString title, text, defaultLabel;
    QStringList labels;
    whenModal(isMessageBox, [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        title = box->windowTitle();
        text = box->text();
        if (box->defaultButton()) defaultLabel = box->defaultButton()->text();
        for (QAbstractButton* button : box->buttons())
            labels.append(button->text());
        buttonLabelled(box, sp::qs(sp::ansi("すべて")))->click();
    });
    EXPECT_EQ(service.message(request), ModalResult::All);
    EXPECT_EQ(title, QStringLiteral("ReName"));
    EXPECT_EQ(text, sp::qs(sp::ansi("置換しますか？")));
    EXPECT_EQ(labels.size(), 4);
    EXPECT_TRUE(defaultLabel.contains(sp::qs(sp::ansi("いいえ")))) << defaultLabel.toStdString();
    EXPECT_TRUE(labels.join(u'|').contains(sp::qs(sp::ansi("はい")))) << labels.join(u'|').toStdString();

    // Yes, and Cancel when the box is closed with Escape.
    whenModal(isMessageBox, [](QWidget* box) { buttonLabelled(box, sp::qs(sp::ansi("はい")))->click(); });
    EXPECT_EQ(service.message(request), ModalResult::Yes);
    whenModal(isMessageBox, [](QWidget* box) { qobject_cast<QMessageBox*>(box)->reject(); });
    EXPECT_EQ(service.message(request), ModalResult::Cancel);
}

TEST_F(QtDialogsTest, MessageBoxAtAPointStaysOnScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    sp::MessageRequest request;
    request.text = "near the corner";
    request.at = screen.bottomRight() - QPoint(10, 10);
    QRect placed;
    whenModal(isMessageBox, [&](QWidget* box) {
        // Let the queued placement run once the box has its size.
        QTimer::singleShot(50, box, [&placed, box] {
            placed = box->frameGeometry();
            qobject_cast<QMessageBox*>(box)->accept();
            box->close();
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
                whenModal([dialog](QWidget* w) { return w != dialog && isMessageBox(w); },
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
