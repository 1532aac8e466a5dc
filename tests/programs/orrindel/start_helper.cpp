// Orrindel's start for the test of a start under a file-size limit: the first lines of Orrindel's
// main, then the editor window shown on the document given. Once the window is up it starts the
// program named by SORVANE_START_CHILD (the tests' own stand-in program) through the suite's
// starter, waits for it and ends: 0 when all went well, 3 when the start failed.

#include <QTimer>
#include <cstdlib>

#include "editor/ed09_main.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/core/cp932.h"
#include "platform/fs/program.h"
#include "platform/process/starter.h"

int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = "Orrindel";
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([] {
        sorvane::editor::TEd09Form1 form;
        form.show();
        QTimer::singleShot(0, [&form] {
            int code = form.isVisible() ? 0 : 4;
            if (const char* child = std::getenv("SORVANE_START_CHILD"); child != nullptr && code == 0) {
                code = sorvane::platform::startAndWait({sorvane::platform::fromUtf8(child)}) ? 0 : 3;
            }
            QCoreApplication::exit(code);
        });
        return sorvane::platform::Application::exec();
    });
}
