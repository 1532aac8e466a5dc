// The editor window on the screens of the smallest, a middle and the largest size class: every
// caption and the number in each number box fit their controls in the controls' own fonts, no
// control covers another, and the window with its frame stands inside the screen's free area.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <string>
#include <vector>

#include "controls/button/pl_button.h"
#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "platform/gui/panel.h"
#include "tests/editor/form_fixture.h"
#include "tests/support/layout_check.h"

namespace sorvane::editor {
namespace {

using lib::ap00Cmn;

class EditorOnScreens : public testing::EditorWindowFixture {};

TEST_F(EditorOnScreens, CaptionsNumbersAndTheFrameFit) {
    const std::string doc = write("zust/doc.zurm", testing::document({"Doc", ". one", ".. two"}));
    for (const QSize screen : {QSize(800, 600), QSize(1280, 1024), QSize(2560, 1600)}) {
        useScreen(screen.width(), screen.height());
        const QRect area(QPoint(0, 0), screen);
        for (const std::string name : {"Orrindel", "Quirel", "Quirview"}) {
            SCOPED_TRACE(name + " on " + std::to_string(screen.width()) + "x" +
                         std::to_string(screen.height()));
            TEd09Form1& form = start(name, {doc, "-Edit"});
            if (!ap00Cmn.flgEdit) form.acEditExecute();  // Quirview: the second row on demand
            ASSERT_TRUE(form.isVisible());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

            EXPECT_EQ(sorvane::testing::unreadableControls(*form.Panel20), std::vector<std::string>());
            for (const controls::TplButton* button : form.Panel20->findChildren<controls::TplButton*>()) {
                if (!button->isVisibleTo(&form)) continue;
                EXPECT_LE(QFontMetrics(button->font()).height(), button->height() - 2)
                    << button->objectName().toStdString() << " is lower than its caption";
            }
            EXPECT_EQ(sorvane::testing::cutNumbers(*form.edtSize), std::vector<std::string>());
            EXPECT_EQ(sorvane::testing::cutNumbers(*form.edtPoint), std::vector<std::string>());
            // Both rows on the panel, the panel in the window.
            for (const QWidget* control :
                 {static_cast<const QWidget*>(form.btnEdit), static_cast<const QWidget*>(form.edtPoint)})
                EXPECT_LE(control->geometry().bottom(), form.Panel20->height() - 1)
                    << control->objectName().toStdString();
            EXPECT_LE(form.btnEdit->geometry().right(), form.Panel20->width() - 1);

            const QRect frame = form.frameGeometry();
            EXPECT_TRUE(area.contains(frame))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        }
    }
}

}  // namespace
}  // namespace sorvane::editor
