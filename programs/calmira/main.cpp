// Calmira: the week-season calendar with its timer tables and diary files.
#include <memory>

#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"
#include "platform/gui/first_paint.h"
#include "programs/calmira/ap_main.h"
#include "programs/calmira/ap_tools.h"

int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = "Calmira";
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([&] {
#ifdef CALMIRA_HAS_TOOLS
        sorvane::calmira::RegisterCalmiraTools();
#endif
        sorvane::calmira::TApForm1 form;
        // The editor window (the read-me) is not shown at start: it is built once the calendar
        // has painted, or on its first use if that comes earlier.
        std::unique_ptr<sorvane::editor::TEd09Form1> editorWindow;
        form.makeEdForm = [&editorWindow] {
            editorWindow = std::make_unique<sorvane::editor::TEd09Form1>();
            return editorWindow.get();
        };
        sorvane::platform::afterFirstPaint(form, [&form] { form.ensureEdForm(); });
        form.show();
        return sorvane::platform::Application::exec();
    });
}
