// Bellmoor: reads the library's ZIP texts with a viewer program, one click on the archive link.
#include "editor/ed09_main.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"
#include "programs/bellmoor/moor_form.h"

int main(int argc, char** argv) {
    sorvane::platform::initProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = "Bellmoor";
    options.webView = true;
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([&] {
        sorvane::bellmoor::TApForm1 form;
        sorvane::editor::TEd09Form1 readme;
        form.setReadmeWindow(&readme);
        form.show();
        return sorvane::platform::Application::exec();
    });
}
