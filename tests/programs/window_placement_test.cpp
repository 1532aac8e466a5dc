// The windows that keep their outer bounds (frame included) in their ini file, started, saved and
// started again from a program folder in a temporary folder: a run saves what the run before it
// saved, byte for byte. The frame is known only once a window is shown; a window given its saved
// bounds before that must not grow by the frame on every run.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/sysmenu/shell_system_menu.h"
#include "platform/fs/files.h"
#include "platform/gui/window_menu.h"
#include "programs/launcher-parts/linkwell/lw_main.h"
#include "programs/launcher-parts/vantrope/van_main.h"
#include "programs/quaymark/ap_start.h"
#include "tests/support/program_window.h"

namespace sorvane {
namespace {

class WindowPlacement : public ::testing::Test, public testing::ProgramWindowFixture {
public:
    ~WindowPlacement() override { window_.reset(); }

    // Starts `Form` as program `name` with `args`, shows it and saves its settings as the user's
    // "INI保存" does.
    template <class Form, class MenuOf>
    void run(const std::string& name, const std::vector<std::string>& args, MenuOf menu) {
        window_.reset();
        setProgram(name, args);
        auto form = std::make_unique<Form>();
        form->show();
        menu(*form).dispatch(platform::syscmd::kSaveIni);
        window_ = std::move(form);
    }

private:
    std::unique_ptr<QWidget> window_;
};

TEST_F(WindowPlacement, ARunSavesTheBoundsTheRunBeforeSaved) {
    const std::string page = dir_.write("pages/page.html", "<html><body>page</body></html>");
    const std::string picture = dir_.file("pages/a.png");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
    const std::string pictures = dir_.write("show.ZLnk", picture + "\r\n");
    dir_.mkdir("lists");
    dir_.write("lists/TOOLS.zcsv", ".Editors\r\nPlain,text editor,edit --new\r\n");
    const struct {
        const char* name;
        std::string ini;
        std::string kept;  // in the first save as in the ini
        std::function<void(WindowPlacement&)> start;
    } cases[] = {
        {"Linkwell", "[Linkwell]\r\nFormTop=50\r\nFormLeft=60\r\nFormHeight=500\r\nFormWidth=900\r\n",
         "FormTop=50\r\nFormLeft=60\r\nFormHeight=500\r\nFormWidth=900\r\n",
         [&](WindowPlacement& t) {
             t.run<linkwell::TApForm1>("Linkwell", {page},
                                       [](auto& f) -> platform::WindowMenu& { return *f.SystemMenu; });
         }},
        // The main window and the display window of a show of pictures.
        {"Vantrope",
         "[Vantrope]\r\nsleepMp3=0\r\nFormTop=40\r\nFormLeft=30\r\nFormHeight=300\r\nFormWidth=880\r\n"
         "FormDspTop=120\r\nformDspLeft=200\r\nformDspHeight=420\r\nformDspWidth=560\r\n",
         "FormDspTop=120\r\nformDspLeft=200\r\nformDspHeight=420\r\nformDspWidth=560\r\n",
         [&](WindowPlacement& t) {
             t.run<vantrope::TApForm1>("Vantrope", {pictures, "-Time60"},
                                       [](auto& f) -> platform::WindowMenu& { return *f.SystemMenu; });
         }},
        {"Quaymark",
         "[Quaymark]\r\nGrp01Title=Tools\r\nGrp01Command=cmdParam\r\nGrp01Head=TOOLS\r\n"
         "FormTop=20\r\nFormLeft=40\r\nFormHeight=520\r\nFormWidth=760\r\n",
         "FormTop=20\r\nFormLeft=40\r\nFormHeight=520\r\nFormWidth=760\r\n",
         [&](WindowPlacement& t) {
             t.run<quaymark::TApStartForm1>(
                 "Quaymark", {t.dir_.file("lists")},
                 [](auto& f) -> platform::WindowMenu& { return f.ShellSystemMenu1->Menu(); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ini = write(std::string("ini/") + c.name + ".ini", c.ini);
        std::vector<std::string> saved;
        for (int start = 0; start < 3; ++start) {
            c.start(*this);
            saved.push_back(platform::readFileBytes(ini));
        }
        // The first save keeps the bounds it was given; the later ones change nothing.
        EXPECT_NE(saved[0].find(c.kept), std::string::npos) << saved[0];
        EXPECT_EQ(saved[1], saved[0]);
        EXPECT_EQ(saved[2], saved[0]);
    }
}

}  // namespace
}  // namespace sorvane
