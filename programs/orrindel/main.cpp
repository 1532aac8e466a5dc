// Orrindel: the tree-text editor and launcher. Its other names pick the other modes: Quirel (the
// editor) and Quirview (the viewer); under any other name the window comes up as in a host.
#include "editor/ed09_main.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"

int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = "Orrindel";
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([] {
        sorvane::editor::TEd09Form1 form;
        // The message loop shows the main window, also when the set-up left it hidden.
        form.show();
        return sorvane::platform::Application::exec();
    });
}
