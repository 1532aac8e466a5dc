#pragma once
// The launcher family's ReadMe window made on first use: asked for twice through the window
// menu, it is made once, shown with the program's ReadMe document, and the program keeps its
// own globals.

#include <gtest/gtest.h>

#include <string>

#include "lib/cmn/ap00_cmn.h"
#include "platform/gui/window_menu.h"
#include "tests/support/readme_maker.h"

namespace sorvane::testing {

template <class Form>
void ExpectReadmeMadeOnceKeepingGlobals(Form& form, const std::string& firstLine) {
    const lib::AppGlobals before = lib::ap00Cmn;
    CountingReadmeMaker readme;
    form.setReadmeMaker(readme.maker());
    EXPECT_EQ(readme.made, 0);

    form.SystemMenu->dispatch(platform::syscmd::kReadMe);
    form.SystemMenu->dispatch(platform::syscmd::kReadMe);
    EXPECT_EQ(readme.made, 1);
    ASSERT_NE(readme.window, nullptr);
    EXPECT_EQ(form.readmeWindow(), readme.window.get());
    EXPECT_TRUE(readme.window->isVisible());
    EXPECT_EQ(readme.window->Editor9->lineText(0), firstLine);
    EXPECT_EQ(lib::ap00Cmn.nameProg, before.nameProg);
    EXPECT_EQ(lib::ap00Cmn.pathIni, before.pathIni);
    EXPECT_EQ(lib::ap00Cmn.aboutOwner, before.aboutOwner);
    readme.window->hide();
}

}  // namespace sorvane::testing
