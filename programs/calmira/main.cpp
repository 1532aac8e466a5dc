// Calmira: the week-season calendar with its timer tables and diary files.
#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"
#include "programs/calmira/ap_main.h"
#include "programs/calmira/ap_tools.h"

int main(int argc, char** argv) {
    sorvane::platform::initProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = "Calmira";
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([&] {
#ifdef CALMIRA_HAS_TOOLS
        sorvane::calmira::RegisterCalmiraTools();
#endif
        sorvane::calmira::TApForm1 form;
        sorvane::editor::TEd09Form1 editorWindow;
        form.edForm = &editorWindow;
        form.show();
        return sorvane::platform::Application::exec();
    });
}
