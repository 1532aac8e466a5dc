// Linkwell: shows the web pages of a link list or a folder one after the other.
#include <memory>

#include "editor/ed09_readme_main.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"
#include "programs/launcher-parts/linkwell/lw_cmn.h"
#include "programs/launcher-parts/linkwell/lw_main.h"

int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = sorvane::linkwell::titleProgText();
    options.webView = true;
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([&] {
        // The editor window for the ReadMe document, once made (see makeReadmeAfterFirstPaint).
        std::unique_ptr<sorvane::editor::TEd09Form1> readme;
        sorvane::linkwell::TApForm1 form;
        sorvane::editor::makeReadmeAfterFirstPaint(form, readme);
        form.show();
        return sorvane::platform::Application::exec();
    });
}
