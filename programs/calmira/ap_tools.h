#pragma once
// The seam to the tool windows (start, timer, stopwatch, capture and renamer windows, and the
// Start-menu export). A tool library registers what it builds; a command whose window is not
// registered is not offered in the command box and does nothing.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sorvane::platform {
class IniFile;
}

namespace sorvane::calmira {

class TApForm1;

// One tool window as the calendar window drives it.
class ToolWindow {
public:
    virtual ~ToolWindow() = default;
    virtual QWidget* widget() = 0;
    // The calendar's font size reaches the window while it is shown.
    virtual void setFontSize(int /*size*/) {}
    // The timer window's grid refresh (ap00TimerDisp): on its own rhythm, or at once.
    virtual void refresh() {}
    virtual void refreshNow() {}
    // Writes the window's geometry keys into the program's section (only while it is shown).
    virtual void saveGeometry(platform::IniFile& /*ini*/, const std::string& /*section*/) {}
};

struct ToolWindowInfo {
    std::string opener;     // "ap00Start"
    std::string formName;   // "ApStartForm1"
    std::string buildStep;  // "FormCreateProc" (the capture and renamer windows: "FormCreate")
    // Builds the window (its set-up included). `stateChanged` is called with 3 when it is closed
    // (hidden) and 4 when it is shown again.
    std::function<std::unique_ptr<ToolWindow>(TApForm1& main, std::function<void(int)> stateChanged)> create;
    // A command without a window (the Start-menu export) runs this instead.
    std::function<void(TApForm1& main)> run;
};

// Registers the tool of command `id` (1, 2, 6, 7, 8 or 9).
void RegisterToolWindow(std::int32_t id, ToolWindowInfo info);
const ToolWindowInfo* FindToolWindow(std::int32_t id);
// Whether the command of `id` can run in this program: the fixed commands always, the tool
// commands when registered.
bool CommandAvailable(std::int32_t id);

// Defined by the tool library, which then adds CALMIRA_HAS_TOOLS to its interface definitions;
// main calls it before the window is created.
void RegisterCalmiraTools();

}  // namespace sorvane::calmira
