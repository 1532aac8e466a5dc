// The component package as Quaymark, Foliant and Linkwell use it: the button and the about box come
// from the shared library, the forms from the program's own copy of the platform.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "controls/about/zut_about.h"
#include "controls/button/pl_button.h"
#include "platform/gui/form.h"
#include "platform/gui/indicators.h"

namespace sorvane::controls {
namespace {

using platform::ModalResult;

TEST(ControlsPackage, ButtonWritesTheModalResultOfTheProgramsForm) {
    platform::Form form;
    TplButton ok(&form, "BtnOK");
    TplButton cancel(&form, "BtnCancel");
    ok.SetModalResult(ModalResult::Ok);
    cancel.SetModalResult(ModalResult::Cancel);
    cancel.SetCancel(true);
    form.show();

    ok.Click();
    EXPECT_EQ(form.modalResult(), ModalResult::Ok);
    QTest::keyClick(&form, Qt::Key_Escape);  // the form's dispatch reaches the package's button
    EXPECT_EQ(form.modalResult(), ModalResult::Cancel);
}

TEST(ControlsPackage, AboutBoxRunsModally) {
    TZutAboutBox box;
    box.ProductNameText = "Product";
    QTimer::singleShot(0, &box, [&] { box.OKButton->click(); });
    EXPECT_EQ(box.ShowModal(), ModalResult::Ok);
    EXPECT_EQ(box.ProductName->text(), QStringLiteral("Product"));
}

}  // namespace
}  // namespace sorvane::controls
