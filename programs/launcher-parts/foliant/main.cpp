// Foliant: shows the pictures and text files of a list or a folder as a slide show.
#include <memory>

#include "editor/ed09_readme_main.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/core/cp932.h"
#include "platform/fs/program.h"
#include "programs/launcher-parts/foliant/fol_cmn.h"
#include "programs/launcher-parts/foliant/fol_main.h"

int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = sorvane::foliant::titleProgText();
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([&] {
        // The editor window for the ReadMe document, once made (see makeReadmeAfterFirstPaint).
        std::unique_ptr<sorvane::editor::TEd09Form1> readme;
        sorvane::foliant::TApForm1 form;
        sorvane::editor::makeReadmeAfterFirstPaint(form, readme);
        form.show();
        return sorvane::platform::Application::exec();
    });
}
