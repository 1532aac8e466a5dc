// The tool windows this library builds, registered with the calendar window's command table.
// The renamer window (command 7) is not registered yet, so it is not offered.

#include <memory>

#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/datetime.h"
#include "platform/core/pascal.h"
#include "programs/calmira/ap_commands.h"
#include "programs/calmira/ap_main.h"
#include "programs/calmira/ap_tools.h"
#include "programs/calmira/tools/ap_capt.h"
#include "programs/calmira/tools/ap_start.h"
#include "programs/calmira/tools/ap_stop_watch.h"
#include "programs/calmira/tools/ap_timer.h"
#include "programs/calmira/tools/start_menu.h"
#include "programs/calmira/tools/tool_window.h"

namespace sorvane::calmira {

namespace {

template <typename F>
class FormTool final : public ToolWindow {
public:
    explicit FormTool(std::unique_ptr<F> form) : form_(std::move(form)) {}
    QWidget* widget() override { return form_.get(); }
    void setFontSize(int size) override {
        if constexpr (requires(F & f) { f.setFontSize(size); }) form_->setFontSize(size);
    }
    void refresh() override {
        if constexpr (requires(F & f) { f.SGridDisp(); }) form_->SGridDisp();
    }

private:
    std::unique_ptr<F> form_;
};

template <typename F>
std::unique_ptr<ToolWindow> wrap(std::unique_ptr<F> form) {
    return std::make_unique<FormTool<F>>(std::move(form));
}

std::function<bool(int)> mainCommands(TApForm1& main) {
    return [&main](int id) { return id >= 100 && id <= 102 && main.WMSysCommand(id); };
}

}  // namespace

void RegisterCalmiraTools() {
    RegisterToolWindow(kCmdStart, {"ap00Start",
                                   "ApStartForm1",
                                   "FormCreateProc",
                                   [](TApForm1& main, std::function<void(int)> state) {
                                       StartFormHost host;
                                       host.settings = &main.settings;
                                       host.globals = &lib::ap00Cmn;
                                       host.scType = lib::ap00Cmn.scType;
                                       host.charSize = main.settings.charSize;
                                       host.onState = std::move(state);
                                       host.sysCommand = mainCommands(main);
                                       return wrap(std::make_unique<TApStartForm1>(std::move(host)));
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
                                       host.reload = [&main] {
                                           main.tblTimerYoubiSet(TimerWeekday(platform::clock().now(),
                                                                              main.settings.dayChangeHour()));
                                       };
                                       host.onState = std::move(state);
                                       host.sysCommand = mainCommands(main);
                                       return wrap(std::make_unique<TApTimerForm1>(std::move(host)));
                                   },
                                   {}});
    RegisterToolWindow(kCmdStopWatch, {"ap00StopWatch",
                                       "apStopWatchForm1",
                                       "FormCreateProc",
                                       [](TApForm1&, std::function<void(int)> state) {
                                           return wrap(std::make_unique<TapStopWatchForm1>(std::move(state)));
                                       },
                                       {}});
    RegisterToolWindow(kCmdCapture, {"ap00Capture",
                                     "ApFormCapt",
                                     "FormCreate",
                                     [](TApForm1& main, std::function<void(int)> state) {
                                         CaptureFormHost host;
                                         host.tmpDir = main.settings.tmpDir;
                                         host.readme = lib::ap00Cmn.dirZust + lib::ap00Cmn.nameProg + ".zurm";
                                         host.onState = std::move(state);
                                         return wrap(std::make_unique<TApFormCapt>(std::move(host)));
                                     },
                                     {}});
    RegisterToolWindow(kCmdStartAdd,
                       {"acSMenuExecute", "", "", {}, [](TApForm1& main) {
                            lib::TraceScope scope(lib::ap00Cmn.objParts, "acSMenuExecute()");
                            ToolTrack("P11:optLinkStr=" + main.settings.startZcsv);
                            const std::string list = platform::ExpandFileName(main.settings.startZcsv);
                            ToolTrack("P12:AssignFile(),optLinkStr=" + list);
                            const std::string user = lib::ExpandAliases("[$USERNAME$]", lib::ap00Cmn);
                            AppendStartMenu(list, user, DesktopEntryFolders());
                        }});
}

}  // namespace sorvane::calmira
