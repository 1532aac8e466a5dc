// Bellmoor: reads the library's ZIP texts with a viewer program, one click on the archive link.
#include <memory>

#include "editor/ed09_readme_main.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"
#include "programs/bellmoor/moor_form.h"

int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = "Bellmoor";
    options.webView = true;
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([&] {
        sorvane::bellmoor::TApForm1 form;
        // The editor window for the ReadMe document, once made (see makeReadmeAfterFirstPaint).
        std::unique_ptr<sorvane::editor::TEd09Form1> readme;
        sorvane::editor::makeReadmeAfterFirstPaint(form, readme);
        form.show();
        return sorvane::platform::Application::exec();
    });
}
