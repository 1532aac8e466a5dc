// The windows that keep their place in their ini files, started from a program folder in a
// temporary folder.
// - Saved by "INI保存" and started again: a run saves what the run before it saved, byte for byte.
//   The frame is known only once a window is shown; a window given saved outer bounds (frame
//   included) before that must not grow by the frame on every run.
// - Started with the places and sizes a user can type, a stored file can hold or a monitor that is
//   gone can leave behind, and with the settings the programs ship with, on one 1280 x 1024 screen:
//   every window stands whole on that screen. The test's main gives the offscreen platform that
//   screen, whatever platform the caller's environment names.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/pl_button.h"
#include "controls/sysmenu/shell_system_menu.h"
#include "editor/ed09_main.h"
#include "platform/app/screens.h"
#include "platform/core/errors.h"
#include "platform/fs/files.h"
#include "platform/gui/geometry.h"
#include "platform/gui/placement.h"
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
#include "tests/support/build_tree.h"
#include "tests/support/offscreen.h"
#include "tests/support/program_window.h"
#include "tests/support/web_tests.h"

namespace sorvane {
namespace {

class WindowPlacement : public ::testing::Test, public testing::ProgramWindowFixture {
public:
    WindowPlacement() { platform::setCurrentFolder(dir_.path()); }
    ~WindowPlacement() override { window_.reset(); }

    // Starts `Form` as program `name` with `args`, shows it, lets `open` open what else it shows
    // and lets the window system's changes arrive.
    template <class Form>
    Form& start(const std::string& name, const std::vector<std::string>& args,
                const std::function<void(Form&)>& open = {}) {
        window_.reset();
        setProgram(name, args);
        auto form = std::make_unique<Form>();
        form->show();
        if (open) open(*form);
        QCoreApplication::processEvents();
        Form& started = *form;
        window_ = std::move(form);
        return started;
    }

    // The same, then saves the settings with "INI保存".
    template <class Form>
    void run(const std::string& name, const std::vector<std::string>& args,
             const std::function<void(Form&)>& open = {}) {
        start<Form>(name, args, open).WMSysCommand(platform::syscmd::kSaveIni);
    }

    QWidget* window() const { return window_.get(); }

    // What the programs below open: pages, pictures, lists, folders.
    struct Inputs {
        std::string page, pictures, pages, text, textPages, lists, zust, downloads, startList;
    };
    Inputs makeInputs() {
        Inputs in;
        in.page = dir_.write("pages/page.html", "<html><body>page</body></html>");
        const std::string picture = dir_.file("pages/a.png");
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
        dir_.mkdir("bin/param");
        EXPECT_TRUE(image.save(QString::fromStdString(dir_.file("bin/param/day.png")), "PNG"));
        in.pictures = dir_.write("show.ZLnk", picture + "\r\n");
        in.pages = dir_.write("show.lpag", picture + "\r\n");
        in.text = dir_.write("doc.txt", "text\r\n");
        in.textPages = dir_.write("text.lpag", in.text + "\r\n");
        dir_.mkdir("lists");
        dir_.write("lists/TOOLS.zcsv", ".Editors\r\nPlain,text editor,edit --new\r\n");
        in.lists = dir_.file("lists");
        dir_.mkdir("zust");
        in.zust = dir_.file("zust");
        dir_.mkdir("dl");
        in.downloads = dir_.file("dl");
        in.startList = dir_.write("start.zcsv", ".Head,,\r\nRow,,echo\r\n");
        calmira::RegisterCalmiraTools();
        return in;
    }

private:
    std::unique_ptr<QWidget> window_;
};

TEST_F(WindowPlacement, ARunSavesWhatTheRunBeforeSaved) {
    const Inputs in = makeInputs();
    const std::string& page = in.page;
    const std::string& pictures = in.pictures;
    const std::string& pages = in.pages;
    const std::string& text = in.text;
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
         [&](WindowPlacement& t) { t.run<quaymark::TApStartForm1>("Quaymark", {in.lists}); }},
        // The calendar (its size follows its cells) with the timer, start and renamer windows.
        {"Calmira",
         "[Calmira]\r\nImageJpg=param/day.png\r\nZustDir=" + in.zust +
             "\r\nZustHead=zu\r\nfuncStart=ON\r\nfuncReName=ON\r\n" + "StartZcsv=" + in.startList +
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
         "[Bellmoor]\r\nDirZip=" + in.downloads + "\r\nUrlZip=\r\nBkView=viewer\r\n" +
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

// --- every window on the screen, whatever its settings hold ---------------------------------------

// The values of a program's window keys (and switches) for one case; an empty value leaves its
// key out.
struct Values {
    std::string left, top, width, height;
};

// The lines of one window's four keys, `prefix` + "Top", "Left", "Height", "Width".
std::string placeKeys(const std::string& prefix, const Values& v) {
    std::string lines;
    const auto key = [&](const char* name, const std::string& value) {
        if (!value.empty()) lines += prefix + name + "=" + value + "\r\n";
    };
    key("Top", v.top);
    key("Left", v.left);
    key("Height", v.height);
    key("Width", v.width);
    return lines;
}

// Switches "-Left" ... "-Height" (those with a value) after `args`.
std::vector<std::string> withSwitches(std::vector<std::string> args, const Values& v, bool left = true) {
    const auto add = [&](const char* name, const std::string& value) {
        if (!value.empty()) args.push_back(std::string(name) + value);
    };
    if (left) add("-Left", v.left);
    add("-Top", v.top);
    add("-Height", v.height);
    add("-Width", v.width);
    return args;
}

// A window program: its ini file with its windows' keys, its arguments, and its start, which also
// opens the windows it shows besides its main one.
struct Program {
    std::string section;
    std::function<std::string(const Values&)> ini;
    std::function<std::vector<std::string>(const Values&)> args;
    std::function<void(WindowPlacement&, const std::vector<std::string>&)> start;
};

Program programNamed(const std::string& name, const WindowPlacement::Inputs& in) {
    const auto editor = [&in](const std::string& section) {
        return Program{section,
                       [section](const Values& v) { return "[" + section + "]\r\n" + placeKeys("Form", v); },
                       [&in](const Values&) { return std::vector<std::string>{in.text}; },
                       [section](WindowPlacement& t, const std::vector<std::string>& args) {
                           t.start<editor::TEd09Form1>(section, args);
                       }};
    };
    if (name == "Orrindel" || name == "Quirel" || name == "Quirview") return editor(name);
    const auto none = [](const Values&) { return std::vector<std::string>{}; };
    if (name == "Calmira") {
        return {
            "Calmira",
            [&in](const Values& v) {
                return "[Calmira]\r\nImageJpg=param/day.png\r\nZustDir=" + in.zust +
                       "\r\nZustHead=zu\r\nfuncStart=ON\r\nfuncReName=ON\r\nfuncStopWatch=ON\r\n"
                       "funcCapture=ON\r\nStartZcsv=" +
                       in.startList + "\r\n" + placeKeys("Form", v) + placeKeys("TimerForm", v) +
                       placeKeys("StartForm", v) + placeKeys("NameForm", v);
            },
            none,
            [](WindowPlacement& t, const std::vector<std::string>& args) {
                // The calendar with its timer, start, renamer, stopwatch and capture windows.
                t.start<calmira::TApForm1>("Calmira", args, [](calmira::TApForm1& form) {
                    for (const std::int32_t id : {calmira::kCmdTimer, calmira::kCmdStart, calmira::kCmdReName,
                                                  calmira::kCmdStopWatch, calmira::kCmdCapture})
                        form.runCommand(id);
                });
            }};
    }
    if (name == "Quaymark") {
        return {"Quaymark",
                [](const Values& v) {
                    return "[Quaymark]\r\nGrp01Title=Tools\r\nGrp01Command=cmdParam\r\nGrp01Head=TOOLS\r\n" +
                           placeKeys("Form", v);
                },
                [&in](const Values&) { return std::vector<std::string>{in.lists}; },
                [](WindowPlacement& t, const std::vector<std::string>& args) {
                    t.start<quaymark::TApStartForm1>("Quaymark", args);
                }};
    }
    if (name == "Vantrope") {
        return {"Vantrope",
                [](const Values& v) {
                    return "[Vantrope]\r\nsleepMp3=0\r\n" + placeKeys("Form", v) + placeKeys("FormDsp", v);
                },
                [&in](const Values&) {
                    return std::vector<std::string>{in.pictures, "-Time60"};
                },
                [](WindowPlacement& t, const std::vector<std::string>& args) {
                    // The main and the display window, before the first page takes the display
                    // window full screen.
                    t.start<vantrope::TApForm1>(
                        "Vantrope", args, [](vantrope::TApForm1& form) { form.TimerPag.setEnabled(false); });
                }};
    }
    if (name == "Foliant") {
        return {"Foliant", [](const Values& v) { return "[Foliant]\r\n" + placeKeys("Form", v); },
                // Text pages: a show of pictures starts full screen.
                [&in](const Values&) { return std::vector<std::string>{in.textPages}; },
                [](WindowPlacement& t, const std::vector<std::string>& args) {
                    t.start<foliant::TApForm1>("Foliant", args);
                }};
    }
    if (name == "Linkwell") {
        // Typed as switches.
        return {"Linkwell", [](const Values&) { return std::string("[Linkwell]\r\n"); },
                [&in](const Values& v) { return withSwitches({in.page}, v); },
                [](WindowPlacement& t, const std::vector<std::string>& args) {
                    t.start<linkwell::TApForm1>("Linkwell", args);
                }};
    }
    if (name == "Tessaly") {
        return {"Tessaly", [](const Values& v) { return "[Tessaly]\r\n" + placeKeys("Form", v); }, none,
                [](WindowPlacement& t, const std::vector<std::string>& args) {
                    t.start<tessaly::TApNameForm1>("Tessaly", args);
                }};
    }
    // Bellmoor: the left edge from its ini file, the rest typed as switches.
    return {"Bellmoor",
            [&in](const Values& v) {
                return "[Bellmoor]\r\nDirZip=" + in.downloads + "\r\nUrlZip=\r\nBkView=viewer\r\n" +
                       placeKeys("Form", Values{v.left, "", "", ""});
            },
            [](const Values& v) { return withSwitches({}, v, false); },
            [](WindowPlacement& t, const std::vector<std::string>& args) {
                t.start<bellmoor::TApForm1>("Bellmoor", args);
            }};
}

// The windows on the screen, by name, with their outer bounds (frame included) and client sizes;
// those of a window shown full screen or maximised are the ones it goes back to.
struct Shown {
    QRect outer;
    QSize client;
};
std::map<std::string, Shown> windowsShown() {
    std::map<std::string, Shown> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
        shown[w->objectName().toStdString() + " (" + w->metaObject()->className() + ")"] = {
            w->frameGeometry(), w->size()};
    }
    return shown;
}

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The free area of the screen the test's main gave the offscreen platform, with the screens as Qt
// has them in place for the rest of the test.
class RealScreens {
public:
    QRect area() const { return platform::screens().availableGeometry(); }

private:
    platform::QtScreenService qtScreens_;
    platform::ScopedScreenService inUse_{qtScreens_};
};

class WindowStart : public WindowPlacement, public ::testing::WithParamInterface<const char*> {
protected:
    QRect givenScreen() {
        const QRect area = screens_.area();
        EXPECT_EQ(area, QRect(0, 0, 1280, 1024)) << "the offscreen platform did not read the screens";
        return area;
    }

private:
    RealScreens screens_;
};

TEST_P(WindowStart, EveryWindowStandsOnTheScreenWhateverItsSettingsHold) {
    const QRect area = givenScreen();
    const Inputs in = makeInputs();
    const Program program = programNamed(GetParam(), in);
    const auto startWith = [&](const Values& v) {
        write("ini/" + program.section + ".ini", program.ini(v));
        try {
            program.start(*this, program.args(v));
        } catch (const platform::SilentAbort&) {
            ADD_FAILURE() << "stopped: " << (messages().empty() ? std::string() : messages().back());
        }
        return windowsShown();
    };

    // Without the keys: the sizes the program gives its windows when nothing is set.
    const std::map<std::string, Shown> unset = startWith({});
    ASSERT_FALSE(unset.empty());
    const struct {
        const char* what;
        Values values;
        bool sizeAsUnset;  // the size is not a size: every window as without the keys
    } cases[] = {
        {"size 0", {"100", "100", "0", "0"}, true},
        {"size -1", {"100", "100", "-1", "-1"}, true},
        {"size not a number", {"100", "100", "abc", "x1"}, true},
        {"size 1", {"100", "100", "1", "1"}, false},
        {"size 2000000000", {"100", "100", "2000000000", "2000000000"}, false},
        {"place 0/0", {"0", "0", "", ""}, false},
        {"place -1/-1", {"-1", "-1", "", ""}, false},
        {"place 2000000000/2000000000", {"2000000000", "2000000000", "", ""}, false},
        {"place not a number", {"abc", "x1", "", ""}, false},
        {"place 2000/2000", {"2000", "2000", "", ""}, false},
        {"place partly off the right and bottom", {"1100", "900", "", ""}, false},
        {"place 100000/100000", {"100000", "100000", "", ""}, false},
        {"place -5000/-5000", {"-5000", "-5000", "", ""}, false},
        // Saved on a 2560 x 1600 monitor right of this screen, which is gone.
        {"place on a screen that is gone", {"2100", "900", "1600", "1000"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::map<std::string, Shown> shown = startWith(c.values);
        EXPECT_EQ(shown.size(), unset.size()) << "a window is missing or more came";
        for (const auto& [name, window] : shown) {
            SCOPED_TRACE(name);
            const QRect& outer = window.outer;
            EXPECT_TRUE(area.contains(outer)) << "not whole on the screen: " << text(outer);
            const auto before = unset.find(name);
            if (before == unset.end()) continue;
            // At least as large as a window is made (or as it is without its keys, when smaller).
            const QSize least = platform::kSmallestClient.boundedTo(before->second.client);
            EXPECT_GE(window.client.width(), least.width());
            EXPECT_GE(window.client.height(), least.height());
            if (c.sizeAsUnset) {
                EXPECT_EQ(window.client, before->second.client);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowStart,
                         ::testing::Values("Orrindel", "Quirel", "Quirview", "Calmira", "Quaymark",
                                           "Vantrope", "Foliant", "Linkwell", "Tessaly", "Bellmoor"));

TEST_F(WindowStart, VantropeWithTheSettingsItShipsWithIsWholeOnTheScreen) {
    // The shipped place is meant for the window's own width; its bar makes it wider.
    const QRect area = givenScreen();
    const Inputs in = makeInputs();
    write("ini/Vantrope.ini",
          testing::readFile(std::string(testing::sourceDir()) + "/runtime/ini/Vantrope.ini"));
    auto& form = start<vantrope::TApForm1>("Vantrope", {in.pictures},
                                           [](vantrope::TApForm1& f) { f.TimerPag.setEnabled(false); });
    for (const QWidget* window :
         {static_cast<const QWidget*>(&form), static_cast<const QWidget*>(form.FormDsp.get())}) {
        SCOPED_TRACE(window->metaObject()->className());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(area.contains(window->frameGeometry())) << text(window->frameGeometry());
    }
    // Every button of the bar on the screen, the last ones too.
    for (const QWidget* button :
         {static_cast<const QWidget*>(form.BtnEnd), static_cast<const QWidget*>(form.BtnProg)}) {
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(area.contains(onScreen))
            << button->objectName().toStdString() << " at " << text(onScreen);
    }
}

}  // namespace
}  // namespace sorvane

// The one 1280 x 1024 screen, in place of whatever platform the caller's environment names.
int main(int argc, char** argv) {
    const sorvane::testing::OffscreenPlatform platform(argc, argv, sorvane::testing::ScreenSize{1280, 1024});
    return sorvane::testing::RunWebTests(argc, argv);
}
