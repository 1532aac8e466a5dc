// Tessaly: renames collected files and folders to names edited as text.
#include <memory>

#include "editor/ed09_readme_main.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"
#include "programs/tessaly/ap_name.h"

int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = "zuName";
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([&] {
        sorvane::tessaly::TApNameForm1 form;
        // The editor window for the ReadMe document, once made (see makeReadmeAfterFirstPaint).
        std::unique_ptr<sorvane::editor::TEd09Form1> readme;
        sorvane::editor::makeReadmeAfterFirstPaint(form, readme);
        form.show();
        return sorvane::platform::Application::exec();
    });
}
