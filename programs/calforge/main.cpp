// Calforge: makes a sample diary file for one season of the week-season calendar.
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"
#include "programs/calforge/ap03_main.h"

int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = "zuEdit";
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([&] {
        sorvane::calforge::TAp03Form1 form;
        form.show();
        return sorvane::platform::Application::exec();
    });
}
