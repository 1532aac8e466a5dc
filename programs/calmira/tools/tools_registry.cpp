// The tool windows this library builds, registered with the calendar window's command table.

#include <QRect>
#include <memory>

#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/dialogs.h"
#include "platform/core/datetime.h"
#include "platform/core/list_field.h"
#include "platform/core/pascal.h"
#include "platform/gui/geometry.h"
#include "platform/process/command_line.h"
#include "platform/settings/ini_file.h"
#include "programs/calmira/ap_commands.h"
#include "programs/calmira/ap_main.h"
#include "programs/calmira/ap_tools.h"
#include "programs/calmira/tools/ap_capt.h"
#include "programs/calmira/tools/ap_start.h"
#include "programs/calmira/tools/ap_stop_watch.h"
#include "programs/calmira/tools/ap_timer.h"
#include "programs/calmira/tools/start_menu.h"
#include "programs/calmira/tools/tool_window.h"
#include "programs/tessaly/ap_name.h"

namespace sorvane::calmira {

namespace {

// The outer bounds of a tool window under its four keys: prefix + "FormTop", "FormLeft",
// "FormHeight", "FormWidth" (the renamer spells "form" in lower case after the first key).
void writePlace(platform::IniFile& ini, const std::string& section, const std::string& prefix,
                const std::string& form, const QRect& outer) {
    // Only the first key uses the literal "Form"; the other three take `form`. NameTool passes
    // "form", which gives NameFormTop, NameformLeft, NameformHeight and NameformWidth.
    ini.writeInteger(section, prefix + "FormTop", outer.top());
    ini.writeInteger(section, prefix + form + "Left", outer.left());
    ini.writeInteger(section, prefix + form + "Height", outer.height());
    ini.writeInteger(section, prefix + form + "Width", outer.width());
}

// Adapts any form type to ToolWindow. Each hook calls the form only when F has that member, which
// a requires expression checks at compile time. A form lacking setFontSize, SGridDisp or
// RefreshNow gets an override that does nothing.
template <typename F>
class FormTool final : public ToolWindow {
public:
    // `placeKeys`: the prefix of the window's placement keys ("" for a window that keeps none).
    FormTool(std::unique_ptr<F> form, std::string placeKeys)
        : form_(std::move(form)), placeKeys_(std::move(placeKeys)) {}
    QWidget* widget() override { return form_.get(); }
    void setFontSize(int size) override {
        if constexpr (requires(F & f) { f.setFontSize(size); }) form_->setFontSize(size);
    }
    void refresh() override {
        if constexpr (requires(F & f) { f.SGridDisp(); }) form_->SGridDisp();
    }
    void refreshNow() override {
        // SGridDisp is called here as well, so a form type that has RefreshNow must also have
        // SGridDisp, or this does not compile.
        if constexpr (requires(F & f) { f.RefreshNow(); }) {
            form_->RefreshNow();
            form_->SGridDisp();
        }
    }
    void saveGeometry(platform::IniFile& ini, const std::string& section) override {
        // An empty prefix writes nothing. Otherwise the bounds are read from the live widget at
        // save time, as outer bounds.
        if (!placeKeys_.empty())
            writePlace(ini, section, placeKeys_, "Form", platform::outerBounds(form_.get()));
    }

private:
    // The wrapper owns the form, so destroying the ToolWindow destroys the window with it.
    std::unique_ptr<F> form_;
    std::string placeKeys_;
};

// Lets the compiler deduce F from the form. The default empty placeKeys means no placement is
// saved.
template <typename F>
std::unique_ptr<ToolWindow> wrap(std::unique_ptr<F> form, std::string placeKeys = {}) {
    return std::make_unique<FormTool<F>>(std::move(form), std::move(placeKeys));
}

// The renamer window: its placement, pane widths and extension mode under Calmira's keys.
class NameTool final : public ToolWindow {
public:
    // Unlike FormTool, it adds no refresh overrides. It writes its placement from the form's own
    // saved state instead of the widget's bounds.
    explicit NameTool(std::unique_ptr<tessaly::TApNameForm1> form) : form_(std::move(form)) {}
    QWidget* widget() override { return form_.get(); }
    void setFontSize(int size) override { form_->setFontSize(size); }
    void saveGeometry(platform::IniFile& ini, const std::string& section) override {
        const tessaly::SavedState s = form_->savedState();
        // The rectangle is built as left, top, width, height, the order QRect's constructor takes,
        // from the saved state rather than the widget.
        writePlace(ini, section, "Name", "form", QRect(s.formLeft, s.formTop, s.formWidth, s.formHeight));
        ini.writeInteger(section, "NameDirWidth", s.dirWidth);
        ini.writeInteger(section, "NamePathWidth", s.pathWidth);
        // The mode is stored as "ON" or "OFF", the same spelling the factory compares against when
        // it builds the window.
        ini.writeString(section, "ModExt", s.modExt ? "ON" : "OFF");
    }

private:
    std::unique_ptr<tessaly::TApNameForm1> form_;
};

// Only ids 100 to 102 reach the calendar window's WMSysCommand; any other id answers false at
// once. The lambda keeps a reference, so the calendar window must outlive every tool window given
// this handler.
std::function<bool(int)> mainCommands(TApForm1& main) {
    return [&main](int id) { return id >= 100 && id <= 102 && main.WMSysCommand(id); };
}

}  // namespace

// Registers one record per command. Each of the first five records has a factory that gets the
// calendar window and the state callback and returns the wrapped form. The last record has no
// window and only runs an action on the calendar window.
void RegisterCalmiraTools() {
    RegisterToolWindow(kCmdStart, {"ap00Start",
                                   "ApStartForm1",
                                   "FormCreateProc",
                                   [](TApForm1& main, std::function<void(int)> state) {
                                       StartFormHost host;
                                       // The host stores pointers to the calendar window's
                                       // settings and to the shared globals without owning either,
                                       // so both must outlive the start window.
                                       host.settings = &main.settings;
                                       host.globals = &lib::ap00Cmn;
                                       host.scType = lib::ap00Cmn.scType;
                                       host.charSize = main.settings.charSize;
                                       // The calendar window's frame margins are taken once, when
                                       // the tool window is built.
                                       host.frame = platform::frameMargins(&main);
                                       host.onState = std::move(state);
                                       host.sysCommand = mainCommands(main);
                                       // With placeKeys "Start", the bounds are saved under
                                       // StartFormTop, StartFormLeft, StartFormHeight and
                                       // StartFormWidth.
                                       return wrap(std::make_unique<TApStartForm1>(std::move(host)), "Start");
                                   },
                                   {}});
    RegisterToolWindow(kCmdTimer, {"ap00Timer",
                                   "ApTimerForm1",
                                   "FormCreateProc",
                                   [](TApForm1& main, std::function<void(int)> state) {
                                       TimerFormHost host;
                                       host.table = &main.timers;
                                       host.settings = &main.settings;
                                       host.scType = lib::ap00Cmn.scType;
                                       host.charSize = main.settings.charSize;
                                       host.dirProg = lib::ap00Cmn.dirProg;
                                       host.frame = platform::frameMargins(&main);
                                       // The timer window can ask the calendar window to reload
                                       // its timer table. The lambda holds the calendar window by
                                       // reference.
                                       host.reload = [&main] { main.tblTimerYoubiSet(std::nullopt, false); };
                                       host.onState = std::move(state);
                                       host.sysCommand = mainCommands(main);
                                       // With placeKeys "Timer", the bounds go under TimerFormTop,
                                       // TimerFormLeft, TimerFormHeight and TimerFormWidth.
                                       return wrap(std::make_unique<TApTimerForm1>(std::move(host)), "Timer");
                                   },
                                   {}});
    RegisterToolWindow(kCmdStopWatch, {"ap00StopWatch",
                                       "apStopWatchForm1",
                                       "FormCreateProc",
                                       [](TApForm1&, std::function<void(int)> state) {
                                           // No placement prefix: the stopwatch keeps no placement
                                           // keys and gets neither the settings nor the calendar
                                           // window.
                                           return wrap(std::make_unique<TapStopWatchForm1>(std::move(state)));
                                       },
                                       {}});
    RegisterToolWindow(
        kCmdReName,
        {"ap00Name",
         "ApNameForm1",
         "FormCreate",
         [](TApForm1& main, std::function<void(int)> state) -> std::unique_ptr<ToolWindow> {
             const CalmiraSettings& s = main.settings;
             tessaly::NameFormHost host;
             // Calmira's Editor names a program file: one word, blanks and all.
             host.settings.editor =
                 s.editor.empty() ? std::string() : platform::quoteArgument(s.editor, true);
             // Its external editor's names: tmpReName.txt in the private folder of Calmira's work folder.
             host.settings.textName = tessaly::kHostedTextFileName;
             host.settings.tmpDir = s.tmpDir;
             host.settings.scType = lib::ap00Cmn.scType;
             host.settings.charSize = s.charSize;
             // The placement read here from nameForm is written back by NameTool under the "Name"
             // keys with lower-case "form".
             host.settings.formTop = s.nameForm.top;
             host.settings.formLeft = s.nameForm.left;
             host.settings.formHeight = s.nameForm.height;
             host.settings.formWidth = s.nameForm.width;
             host.settings.dirWidth = s.nameDirWidth;
             host.settings.pathWidth = s.namePathWidth;
             // Any value other than exactly "ON" turns the mode off, including "on" or an empty
             // setting.
             host.settings.modExt = s.modExt == "ON";
             host.frame = platform::frameMargins(&main);
             host.onState = std::move(state);
             host.sysCommand = mainCommands(main);
             // Wrapped in NameTool rather than FormTool, so the pane widths and the mode are saved
             // along with the placement.
             return std::make_unique<NameTool>(std::make_unique<tessaly::TApNameForm1>(std::move(host)));
         },
         {}});
    RegisterToolWindow(kCmdCapture, {"ap00Capt",
                                     "ApFormCapt",
                                     "FormCreate",
                                     [](TApForm1& main, std::function<void(int)> state) {
                                         CaptureFormHost host;
                                         host.tmpDir = main.settings.tmpDir;
                                         // The program name and ".zurm" are joined to dirZust with
                                         // no separator added here.
                                         host.readme = lib::ap00Cmn.dirZust + lib::ap00Cmn.nameProg + ".zurm";
                                         host.onState = std::move(state);
                                         // Built without placement keys, so saveGeometry writes
                                         // nothing for the capture window.
                                         return wrap(std::make_unique<TApFormCapt>(std::move(host)));
                                     },
                                     {}});
    RegisterToolWindow(kCmdStartAdd,
                       {"acSMenuExecute", "", "", {}, [](TApForm1& main) {
                            // The trace scope spans the whole action, the list's rewrite and the
                            // message included.
                            lib::TraceScope scope(lib::ap00Cmn.objParts, "acSMenuExecute()");
                            ToolTrack("P11:optLinkStr=" + main.settings.startZcsv);
                            // The configured list path is expanded to a full name, and that
                            // expanded name is both the file written and the one the message
                            // shows.
                            const std::string list = platform::ExpandFileName(main.settings.startZcsv);
                            ToolTrack("P12:AssignFile(),optLinkStr=" + list);
                            // The user name comes from the [$USERNAME$] alias. If it holds a
                            // control character, StartMenuLines keeps it out of the heading and
                            // adds it to leftOut.
                            const std::string user = lib::ExpandAliases("[$USERNAME$]", lib::ap00Cmn);
                            // AppendStartMenu throws when the list is not an existing file.
                            // Nothing in this action catches that, so the error leaves the action
                            // and nothing is written.
                            const StartMenuResult done = AppendStartMenu(list, user, DesktopEntryFolders());
                            for (const std::string& name : done.leftOut)
                                ToolTrack("P21:leftOut[" + platform::visibleControlCharacters(name) + "]");
                            // LeftOutMessage answers empty when nothing was left out, so the
                            // dialog appears only when at least one name was dropped.
                            if (const std::string message = LeftOutMessage(list, done); !message.empty())
                                platform::information(message);
                        }});
}

}  // namespace sorvane::calmira
