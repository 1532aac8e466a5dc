// The editor window with the commands' dialogs: the layout by mode and screen size class, and a
// screenshot of Orrindel in edit mode with the search dialog open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdlib>

#include "controls/button/pl_button.h"
#include "editor/commands/search_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/gui/buttons.h"
#include "platform/gui/panel.h"
#include "tests/editor/commands/gui_support.h"
#include "tests/editor/form_fixture.h"
#include "tests/support/layout_check.h"

namespace sorvane::editor {
namespace {

using platform::ansi;
using platform::qs;

class CommandsWindow : public testing::EditorWindowFixture {};

TEST_F(CommandsWindow, ButtonRowsByModeAndSizeClass) {
    struct Case {
        std::string name;
        int screenHeight;
        QSize button;     // as designed for the size class
        bool designed;    // the captions fit the designed buttons: the places below hold
        int exitLeft;     // btnExit, row 1
        int editLeft;     // btnEdit, row 2
        int expand2Left;  // the second tree picture
        int panelHeight;  // one or two rows
        bool toolShown;   // btnTool
    };
    const std::vector<Case> cases = {
        // Class 3: scHeight 13, 60 x 18, slots 63 apart from 77, picture step 21, both rows.
        {"Orrindel", 768, {60, 18}, true, 644, 644, 98, 45, true},
        // Class 9: scHeight 24, 82 x 23; the font of this class needs wider buttons and labels.
        {"Orrindel", 1440, {82, 23}, false, 0, 0, 0, 55, true},
        // Class 7: scHeight 20, 74 x 21, the same; edit mode off: one row.
        {"Quirel", 1200, {74, 21}, false, 0, 0, 0, 27, true},
        // Class 2: scHeight 12, 60 x 18, slots 63 apart from 76.
        {"Quirview", 600, {60, 18}, true, 391, 454, 99, 24, true},
        // Embedded: the host's size class (none here: scHeight 13); exit in slot 4, no tool button.
        {"Calmira", 768, {60, 18}, true, 329, 455, 100, 24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.screenHeight));
        const platform::FixedScreenService screens({platform::ScreenInfo{
            QRect(0, 0, 1600, c.screenHeight), QRect(0, 0, 1600, c.screenHeight - 28), 96}});
        const platform::ScopedScreenService scoped(screens);
        TEd09Form1& form = start(c.name);
        EXPECT_EQ(form.btnExit->y(), 3);
        EXPECT_EQ(form.btnEdit->y(), form.btnExit->height() + 6);
        if (c.designed) {
            EXPECT_EQ(form.btnExit->size(), c.button);
            EXPECT_EQ(form.btnExit->x(), c.exitLeft);
            EXPECT_EQ(form.btnEdit->x(), c.editLeft);
            EXPECT_EQ(form.imgExpand2->x(), c.expand2Left);
        } else {
            // Wider, at least as high and as high as a line of their font, still 3 pixels apart, and
            // every caption whole.
            EXPECT_GT(form.btnExit->width(), c.button.width());
            EXPECT_GE(form.btnExit->height(),
                      std::max(c.button.height(), QFontMetrics(form.btnExit->font()).height()));
            EXPECT_EQ(form.btnExit->x(), form.btnTool->geometry().right() + 1 + 3);
        }
        // The panel ends 3 pixels below its lowest row.
        const QWidget* lowest = lib::ap00Cmn.flgEdit ? form.btnEdit : form.btnExit;
        EXPECT_EQ(form.Panel2->height(), c.designed ? c.panelHeight : lowest->geometry().bottom() + 4);
        EXPECT_EQ(form.btnTool->isVisibleTo(&form), c.toolShown);
        EXPECT_TRUE(form.btnSearch->isVisibleTo(&form));
        EXPECT_TRUE(form.btnWrap->isVisibleTo(&form));
        EXPECT_TRUE(form.btnJump->isVisibleTo(&form));
        if (!c.designed) {
            if (!lib::ap00Cmn.flgEdit) form.acEditExecute();  // both rows
            EXPECT_EQ(sorvane::testing::unreadableControls(*form.Panel20), std::vector<std::string>());
        }
    }
}

// True when the image holds more than one colour inside `rect` (something was drawn there).
bool drawnIn(const QImage& image, const QRect& rect) {
    const QRect area = rect.intersected(image.rect());
    if (area.isEmpty()) return false;
    const QRgb first = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != first) return true;
    return false;
}

TEST_F(CommandsWindow, ScreenshotOfOrrindelWithTheSearchDialog) {
    const testing::ConfigHome home;
    const std::string doc =
        write("zust/sample.zurm",
              ansi(". はじめに\r\n本文の行です。\r\n.. 検索と置換\r\n検索する文字列を入力します。\r\n"));
    TEd09Form1& form = start("Orrindel", {doc});
    ASSERT_TRUE(lib::ap00Cmn.flgEdit);
    form.show();
    TEdFormReplace dialog(&form);
    dialog.show();
    dialog.ComboBox1->setEditText(qs(ansi("検索")));
    dialog.ComboBox2->setEditText(qs(ansi("置換")));
    QApplication::processEvents();

    const QImage window = form.grab().toImage();
    const QImage search = dialog.grab().toImage();
    // The dialog over the window, as the screen shows them.
    const QPoint offset = dialog.frameGeometry().topLeft() - form.geometry().topLeft();
    const QRect canvasRect = QRect(QPoint(0, 0), window.size()).united(QRect(offset, search.size()));
    QImage shot(canvasRect.size(), QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    {
        QPainter painter(&shot);
        painter.drawImage(-canvasRect.topLeft(), window);
        painter.drawImage(offset - canvasRect.topLeft(), search);
    }
    const char* folder = std::getenv("SORVANE_SCREENSHOT_DIR");
    const std::string out = (folder ? std::string(folder) + "/" : dir_.path()) + "orrindel-search-dialog.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(out)));

    // Every control of the dialog is shown with its text drawn.
    const std::vector<QWidget*> controls = {dialog.Label1,
                                            dialog.Label2,
                                            dialog.ComboBox1,
                                            dialog.ComboBox2,
                                            dialog.rbBackward,
                                            dialog.rbForward,
                                            dialog.chkMatchCase,
                                            dialog.chkWholeWord,
                                            dialog.chkNoMatchZenkaku,
                                            dialog.chkIncludeCRLF,
                                            dialog.chkReplaceConfirm,
                                            dialog.btnOK,
                                            dialog.btnOne,
                                            dialog.btnAll,
                                            dialog.btnCancel,
                                            dialog.grpDirection,
                                            dialog.grpOptions};
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString() + " " + control->metaObject()->className());
        EXPECT_TRUE(control->isVisible());
        const QRect onDialog(control->mapTo(&dialog, QPoint(0, 0)), control->size());
        EXPECT_TRUE(dialog.rect().contains(onDialog));
        EXPECT_TRUE(drawnIn(search, onDialog));
    }
    // The window's buttons of both rows, with the edit mode's search caption.
    EXPECT_EQ(form.btnSearch->CaptionA()->Caption(), ansi("検索置換"));
    for (QWidget* button : {static_cast<QWidget*>(form.btnSearch), static_cast<QWidget*>(form.btnSave),
                            static_cast<QWidget*>(form.btnEdit), static_cast<QWidget*>(form.GbtnProc)}) {
        const QRect onWindow(button->mapTo(&form, QPoint(0, 0)), button->size());
        EXPECT_TRUE(drawnIn(window, onWindow));
    }
}

}  // namespace
}  // namespace sorvane::editor
