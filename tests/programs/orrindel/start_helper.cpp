// Orrindel started whole, for the test of a start under a file-size limit. Once the window is up
// it starts the program named by SORVANE_START_CHILD (the tests' own stand-in program) through the
// suite's starter, waits for it and ends: 0 when all went well, 3 when the start failed.

#include <QCoreApplication>
#include <cstdlib>

#include "editor/ed09_main.h"
#include "platform/core/cp932.h"
#include "platform/process/starter.h"
#include "programs/orrindel/orrindel_start.h"

int main(int argc, char** argv) {
    return sorvane::orrindel::runOrrindel(argc, argv, [](sorvane::editor::TEd09Form1& form) {
        int code = form.isVisible() ? 0 : 4;
        if (const char* child = std::getenv("SORVANE_START_CHILD"); child != nullptr && code == 0) {
            code = sorvane::platform::startAndWait({sorvane::platform::fromUtf8(child)}) ? 0 : 3;
        }
        QCoreApplication::exit(code);
    });
}
