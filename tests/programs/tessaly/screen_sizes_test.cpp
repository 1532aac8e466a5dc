// Tessaly's window, and its build that the calendar program hosts, on the one screen the test
// program gives the offscreen platform (--screen=<width>x<height>: tests/support/offscreen.h names
// the platform's screen file in QT_QPA_PLATFORM; ctest runs this at 800 x 600, 1280 x 1024 and
// 2560 x 1600: a small, a middle and the largest size class): every caption, the size box's
// largest number and every entry of the operation list show whole in the controls' own fonts, no
// control of the tool panel covers another or leaves it, and the window with its frame stands on
// the screen's free area.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidgetItem>
#include <string>
#include <vector>

#include "controls/button/pl_button.h"
#include "controls/shell/dir_tree_view.h"
#include "lib/cmn/startup_gui.h"
#include "platform/app/screens.h"
#include "platform/gui/inputs.h"
#include "platform/gui/panel.h"
#include "programs/tessaly/ap_name.h"
#include "tests/programs/tessaly/tessaly_window.h"
#include "tests/support/layout_check.h"
#include "tests/support/wait_until.h"

namespace sorvane::tessaly {
namespace {

// The first screen of the file that QT_QPA_PLATFORM names (none when it names no file).
QRect configuredScreen() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const qsizetype at = platform.indexOf(QStringLiteral("configfile="));
    if (at < 0) return {};
    QFile file(platform.mid(at + 11).section(QLatin1Char(':'), 0, 0));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonObject screen = QJsonDocument::fromJson(file.readAll())
                                   .object()
                                   .value(QStringLiteral("screens"))
                                   .toArray()
                                   .at(0)
                                   .toObject();
    return QRect(screen.value(QStringLiteral("x")).toInt(), screen.value(QStringLiteral("y")).toInt(),
                 screen.value(QStringLiteral("width")).toInt(),
                 screen.value(QStringLiteral("height")).toInt());
}

// Every pair of shown controls of `panel` that overlap.
std::vector<std::string> overlaps(const QWidget& panel) {
    std::vector<std::string> faults;
    std::vector<const QWidget*> shown;
    for (const QWidget* w : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && w->isVisibleTo(&panel)) shown.push_back(w);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults.push_back(shown[i]->objectName().toStdString() + " over " +
                                 shown[j]->objectName().toStdString());
    return faults;
}

// Each entry of the drop-down list that its closed box cuts, or a box lower than a line.
std::vector<std::string> cutEntries(const QComboBox& box) {
    std::vector<std::string> faults;
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    const QRect field =
        box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    const QFontMetrics metrics(box.font());
    for (int i = 0; i < box.count(); ++i) {
        const int needed = metrics.horizontalAdvance(box.itemText(i));
        if (needed > field.width())
            faults.push_back(box.objectName().toStdString() + " cuts \"" + box.itemText(i).toStdString() +
                             "\" (" + std::to_string(needed) + " pixels in " + std::to_string(field.width()) +
                             ")");
    }
    if (metrics.height() > field.height())
        faults.push_back(box.objectName().toStdString() + " is lower than a line");
    return faults;
}

class TessalyOnTheScreen : public testing::TessalyWindowFixture {
protected:
    // What a user sees of `form`, shown on the screen whose free area is `area`.
    static void expectWhole(TApNameForm1& form, const QRect& area) {
        form.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(sorvane::testing::unreadableControls(form), std::vector<std::string>());
        EXPECT_EQ(overlaps(*form.PanelTool), std::vector<std::string>());
        for (const controls::TplButton* button : form.PanelTool->findChildren<controls::TplButton*>()) {
            if (!button->isVisibleTo(&form)) continue;
            EXPECT_LE(QFontMetrics(button->font()).height(), button->height() - 2)
                << button->objectName().toStdString() << " is lower than its caption";
        }
        // The mode button's other caption fits as well.
        form.btnDispExtClick();
        EXPECT_EQ(sorvane::testing::unreadableControls(*form.PanelTool), std::vector<std::string>());
        form.btnDispExtClick();
        if (form.edtSize->isVisibleTo(&form)) {
            EXPECT_EQ(sorvane::testing::cutNumbers(*form.edtSize), std::vector<std::string>());
        }
        EXPECT_EQ(cutEntries(*form.cboxProc), std::vector<std::string>());
        EXPECT_LE(QFontMetrics(form.edtText->font()).height(), form.edtText->contentsRect().height())
            << "edtText is lower than a line";
        // The panel across the window, the window on the screen.
        EXPECT_EQ(form.PanelTool->geometry().left(), 0);
        EXPECT_EQ(form.PanelTool->width(), form.width());
        const QRect frame = form.frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height() << " on " << area.width() << "x" << area.height();
    }

    // The screen the offscreen platform was given in the test's environment.
    const platform::QtScreenService qtScreens_;
    const platform::ScopedScreenService realScreens_{qtScreens_};
};

TEST_F(TessalyOnTheScreen, EveryCaptionAndNumberIsWholeAndTheWindowOnTheScreen) {
    const QRect area = platform::screens().availableGeometry();
    const QRect configured = configuredScreen();
    if (!configured.isEmpty()) {
        ASSERT_EQ(platform::screens().geometry(), configured);
    }
    SCOPED_TRACE(std::to_string(area.width()) + "x" + std::to_string(area.height()));

    dir_.write("work/a.txt", "a");
    {
        SCOPED_TRACE("Tessaly");
        expectWhole(startProgram("Tessaly", {"-Dir" + work()}), area);
    }
    {
        // As the calendar program opens it: the size class its start took from the screen, its
        // character size not set, no place or size saved, the calendar's frame.
        SCOPED_TRACE("hosted");
        setProgram("Calmira", {"-Dir" + work()});
        NameFormHost host;
        host.settings.scType = lib::ScreenSizeClass();
        host.frame = platform::kAssumedFrame;
        form_.reset();
        form_ = std::make_unique<TApNameForm1>(std::move(host));
        expectWhole(*form_, area);
    }
}

TEST_F(TessalyOnTheScreen, TheStartFolderIsInViewInTheFolderTree) {
    // Sixty folders beside the one started on: it lies below the tree's first screenful unless
    // the tree scrolls to it.
    for (int k = 0; k < 60; ++k)
        dir_.mkdir("work/f" + std::to_string(100 + k));
    TApNameForm1& form = startProgram("Tessaly", {"-Dir" + work() + "/f159"});
    form.show();
    // The levels on the way are read in the background: the selection follows when they answer.
    ASSERT_TRUE(sorvane::testing::waitUntil(
        [&form] {
            const QTreeWidgetItem* item = form.DirTree2->currentItem();
            return item != nullptr && item->text(0) == QStringLiteral("f159");
        },
        "the tree selects f159"));
    QCoreApplication::processEvents();
    const QRect shown = form.DirTree2->visualItemRect(form.DirTree2->currentItem());
    EXPECT_TRUE(shown.top() >= 0 && shown.bottom() < form.DirTree2->viewport()->height())
        << "f159 is drawn at y " << shown.y() << " in a tree " << form.DirTree2->viewport()->height()
        << " pixels high";
}

}  // namespace
}  // namespace sorvane::tessaly
