// The component packages as Quaymark, Foliant and Linkwell load them: the controls, the shell
// controls and the grid come from their shared libraries, the platform layer from the shared
// platform library, and the program's own code (here the editor window) is linked in. Every class
// exists once in the process, in the object that owns it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>

#include "controls/about/zut_about.h"
#include "controls/button/pl_button.h"
#include "controls/sysmenu/shell_system_menu.h"
#include "editor/ed09_main.h"
#include "grid/str_col_grid.h"
#include "platform/app/application.h"
#include "platform/gui/form.h"
#include "platform/gui/indicators.h"

namespace sorvane::controls {
namespace {

using platform::ModalResult;

// The file name of the loaded object that holds `address`.
std::string ownerOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "?";
    const std::string path = info.dli_fname;
    return path.substr(path.rfind('/') + 1);
}

TEST(ControlsPackage, EachClassLivesInTheObjectThatOwnsIt) {
    const std::string self = ownerOf(reinterpret_cast<const void*>(&ownerOf));
    const struct {
        const QMetaObject* meta;
        std::string object;
    } cases[] = {
        {&TplButton::staticMetaObject, "libsor07Ctrls70.so"},
        {&TZutAboutBox::staticMetaObject, "libsor07Ctrls70.so"},
        {&TShellSystemMenu::staticMetaObject, "libsor07ShLib70.so"},
        {&grid::TStrColGrid::staticMetaObject, "libsor07SGrid70.so"},
        {&platform::Form::staticMetaObject, "libsorvane_platform.so"},
        {&platform::Application::staticMetaObject, "libsorvane_platform.so"},
        {&editor::TEd09Form1::staticMetaObject, self},
    };
    EXPECT_EQ(self, "controls_package_test");
    for (const auto& c : cases)
        EXPECT_EQ(ownerOf(c.meta), c.object) << c.meta->className();
}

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
    // The program's form finds the package's button by its class.
    EXPECT_EQ(form.findChildren<TplButton*>().size(), 2);
}

TEST(ControlsPackage, AboutBoxRunsModally) {
    TZutAboutBox box;
    box.ProductNameText = "Product";
    QTimer::singleShot(0, &box, [&] { box.OKButton->click(); });
    EXPECT_EQ(box.ShowModal(), ModalResult::Ok);
    EXPECT_EQ(box.ProductName->text(), QStringLiteral("Product"));
}

TEST(ControlsPackage, ASecondSystemMenuOnAFormIsRefusedAcrossThePackages) {
    platform::Form form;
    TShellSystemMenu first(&form);
    // The package's error class is the one the program catches (one type in the process).
    EXPECT_THROW(TShellSystemMenu second(&form), TShSysMenuError);
    EXPECT_THROW(TShellSystemMenu third(&form), platform::ComponentError);
}

}  // namespace
}  // namespace sorvane::controls
