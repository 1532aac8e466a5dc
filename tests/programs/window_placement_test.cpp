// The windows that keep their place in their ini files, started, saved by "INI保存" and started
// again from a program folder in a temporary folder: a run saves what the run before it saved, byte
// for byte. The frame is known only once a window is shown; a window given saved outer bounds
// (frame included) before that must not grow by the frame on every run.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/sysmenu/shell_system_menu.h"
#include "editor/ed09_main.h"
#include "platform/core/errors.h"
#include "platform/fs/files.h"
#include "platform/gui/window_menu.h"
#include "programs/bellmoor/moor_form.h"
#include "programs/calmira/ap_commands.h"
#include "programs/calmira/ap_main.h"
#include "programs/calmira/ap_tools.h"
#include "programs/launcher-parts/foliant/fol_main.h"
#include "programs/launcher-parts/linkwell/lw_main.h"
#include "programs/launcher-parts/vantrope/van_dsp.h"
#include "programs/launcher-parts/vantrope/van_main.h"
#include "programs/quaymark/ap_start.h"
#include "programs/tessaly/ap_name.h"
#include "tests/support/program_window.h"

namespace sorvane {
namespace {

class WindowPlacement : public ::testing::Test, public testing::ProgramWindowFixture {
public:
    WindowPlacement() { platform::setCurrentFolder(dir_.path()); }
    ~WindowPlacement() override { window_.reset(); }

    // Starts `Form` as program `name` with `args`, shows it, lets `open` open what else it shows,
    // lets the window system's changes arrive and saves the settings with "INI保存".
    template <class Form>
    void run(const std::string& name, const std::vector<std::string>& args,
             const std::function<void(Form&)>& open = {}) {
        window_.reset();
        setProgram(name, args);
        auto form = std::make_unique<Form>();
        form->show();
        if (open) open(*form);
        QCoreApplication::processEvents();
        form->WMSysCommand(platform::syscmd::kSaveIni);
        window_ = std::move(form);
    }

private:
    std::unique_ptr<QWidget> window_;
};

TEST_F(WindowPlacement, ARunSavesWhatTheRunBeforeSaved) {
    const std::string page = dir_.write("pages/page.html", "<html><body>page</body></html>");
    const std::string picture = dir_.file("pages/a.png");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
    dir_.mkdir("bin/param");
    ASSERT_TRUE(image.save(QString::fromStdString(dir_.file("bin/param/day.png")), "PNG"));
    const std::string pictures = dir_.write("show.ZLnk", picture + "\r\n");
    const std::string pages = dir_.write("show.lpag", picture + "\r\n");
    const std::string text = dir_.write("doc.txt", "text\r\n");
    dir_.mkdir("lists");
    dir_.write("lists/TOOLS.zcsv", ".Editors\r\nPlain,text editor,edit --new\r\n");
    dir_.mkdir("zust");
    dir_.mkdir("dl");
    calmira::RegisterCalmiraTools();
    using Lines = std::vector<std::string>;
    // The ini of a program whose window is saved both as it stands and full screen (or maximised),
    // and what its first save keeps of it.
    struct Saved {
        std::string ini;
        Lines kept;
    };
    const Saved linkwell{"[Linkwell]\r\nFormTop=50\r\nFormLeft=60\r\nFormHeight=500\r\nFormWidth=900\r\n",
                         {"FormTop=50", "FormLeft=60", "FormHeight=500", "FormWidth=900"}};
    const Saved vantrope{
        "[Vantrope]\r\nsleepMp3=0\r\nFormTop=40\r\nFormLeft=30\r\nFormHeight=300\r\nFormWidth=880\r\n"
        "FormDspTop=120\r\nformDspLeft=200\r\nformDspHeight=420\r\nformDspWidth=560\r\n",
        {"FormTop=40", "FormLeft=30", "FormHeight=300", "FormWidth=880", "FormDspTop=120", "formDspLeft=200",
         "formDspHeight=420", "formDspWidth=560"}};
    const Saved foliant{"[Foliant]\r\nFormTop=70\r\nFormLeft=80\r\n", {"FormTop=70", "FormLeft=80"}};
    const Saved quirel{"[Quirel]\r\nFormTop=10\r\nFormLeft=20\r\nFormHeight=500\r\nFormWidth=800\r\n",
                       {"FormTop=10", "FormLeft=20", "FormHeight=500", "FormWidth=800"}};
    const struct {
        const char* name;  // the program, then how its window stands at the save
        std::string ini;
        Lines kept;  // in the first save as in the ini
        std::function<void(WindowPlacement&)> start;
    } cases[] = {
        {"Linkwell", linkwell.ini, linkwell.kept,
         [&](WindowPlacement& t) { t.run<linkwell::TApForm1>("Linkwell", {page}); }},
        // A window full screen or maximised at the save keeps the place it goes back to.
        {"Linkwell full screen", linkwell.ini, linkwell.kept,
         [&](WindowPlacement& t) {
             t.run<linkwell::TApForm1>("Linkwell", {page}, [](linkwell::TApForm1& form) {
                 form.apFullScreen(true);
                 EXPECT_TRUE(form.isFullScreen());
             });
         }},
        // The main window and the display window of a show of pictures.
        {"Vantrope", vantrope.ini, vantrope.kept,
         [&](WindowPlacement& t) {
             t.run<vantrope::TApForm1>("Vantrope", {pictures, "-Time60"});
         }},
        {"Vantrope full screen", vantrope.ini, vantrope.kept,
         [&](WindowPlacement& t) {
             t.run<vantrope::TApForm1>("Vantrope", {pictures, "-Time60"}, [](vantrope::TApForm1& form) {
                 form.apFullScreen(true);
                 EXPECT_TRUE(form.FormDsp->flgFull);
                 form.showMaximized();
             });
         }},
        // Only the place is kept: the size follows the list.
        {"Foliant", foliant.ini, foliant.kept,
         [&](WindowPlacement& t) { t.run<foliant::TApForm1>("Foliant", {pages}); }},
        {"Foliant full screen", foliant.ini, foliant.kept,
         [&](WindowPlacement& t) {
             t.run<foliant::TApForm1>("Foliant", {pages}, [](foliant::TApForm1& form) {
                 // The show starts full screen; the button takes it back there after a leave.
                 EXPECT_TRUE(form.flgFull);
                 form.apFullScreen(false);
                 form.BtnFullClick();
                 EXPECT_TRUE(form.flgFull);
             });
         }},
        {"Quaymark",
         "[Quaymark]\r\nGrp01Title=Tools\r\nGrp01Command=cmdParam\r\nGrp01Head=TOOLS\r\n"
         "FormTop=20\r\nFormLeft=40\r\nFormHeight=520\r\nFormWidth=760\r\n",
         {"FormTop=20", "FormLeft=40", "FormHeight=520", "FormWidth=760"},
         [&](WindowPlacement& t) { t.run<quaymark::TApStartForm1>("Quaymark", {t.dir_.file("lists")}); }},
        // The calendar (its size follows its cells) with the timer, start and renamer windows.
        {"Calmira",
         "[Calmira]\r\nImageJpg=param/day.png\r\nZustDir=" + dir_.file("zust") +
             "\r\nZustHead=zu\r\nfuncStart=ON\r\nfuncReName=ON\r\n" +
             "StartZcsv=" + dir_.write("start.zcsv", ".Head,,\r\nRow,,echo\r\n") +
             "\r\nFormTop=30\r\nFormLeft=20\r\nTimerFormTop=300\r\nTimerFormLeft=310\r\n"
             "TimerFormHeight=320\r\nTimerFormWidth=330\r\nStartFormTop=100\r\nStartFormLeft=110\r\n"
             "StartFormHeight=420\r\nStartFormWidth=230\r\nNameFormTop=200\r\nNameformLeft=210\r\n"
             "NameformHeight=400\r\nNameformWidth=640\r\n",
         {"FormTop=30", "FormLeft=20", "TimerFormHeight=320", "TimerFormWidth=330", "StartFormHeight=420",
          "StartFormWidth=230", "NameformHeight=400", "NameformWidth=640"},
         [&](WindowPlacement& t) {
             t.run<calmira::TApForm1>("Calmira", {}, [](calmira::TApForm1& form) {
                 for (const std::int32_t id : {calmira::kCmdTimer, calmira::kCmdStart, calmira::kCmdReName})
                     form.runCommand(id);
             });
         }},
        {"Tessaly",
         "[Tessaly]\r\nFormTop=60\r\nformLeft=70\r\nformHeight=480\r\nformWidth=720\r\n",
         {"FormTop=60", "formLeft=70", "formHeight=480", "formWidth=720"},
         [&](WindowPlacement& t) { t.run<tessaly::TApNameForm1>("Tessaly", {}); }},
        // The editor keeps the size inside its frame.
        {"Quirel", quirel.ini, quirel.kept,
         [&](WindowPlacement& t) { t.run<editor::TEd09Form1>("Quirel", {text}); }},
        {"Quirel maximised", quirel.ini, quirel.kept,
         [&](WindowPlacement& t) {
             t.run<editor::TEd09Form1>("Quirel", {text},
                                       [](editor::TEd09Form1& form) { form.showMaximized(); });
         }},
        {"Bellmoor",
         "[Bellmoor]\r\nDirZip=" + dir_.file("dl") + "\r\nUrlZip=\r\nBkView=viewer\r\n" +
             "FormTop=20\r\nFormLeft=30\r\nFormHeight=450\r\nFormWidth=700\r\n",
         {"FormTop=20", "FormLeft=30", "FormHeight=450", "FormWidth=700"},
         [&](WindowPlacement& t) { t.run<bellmoor::TApForm1>("Bellmoor", {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const std::string ini = write("ini/" + name.substr(0, name.find(' ')) + ".ini", c.ini);
        std::vector<std::string> saved;
        for (int start = 0; start < 3; ++start) {
            try {
                c.start(*this);
            } catch (const platform::SilentAbort&) {
                FAIL() << "stopped: " << (messages().empty() ? std::string() : messages().back());
            }
            saved.push_back(platform::readFileBytes(ini));
        }
        for (const std::string& line : c.kept)
            EXPECT_NE(saved[0].find("\n" + line + "\r\n"), std::string::npos) << line << "\n" << saved[0];
        EXPECT_EQ(saved[1], saved[0]);
        EXPECT_EQ(saved[2], saved[0]);
    }
}

}  // namespace
}  // namespace sorvane
