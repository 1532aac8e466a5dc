// Haltmere: powers the machine off as soon as it starts, without asking.
#include "platform/app/startup.h"
#include "platform/fs/program.h"
#include "programs/utilities/haltmere/ap_main.h"

int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    auto app = sorvane::platform::initApplication(argc, argv, {});  // no application title
    sorvane::haltmere::TApForm1 form;
    form.show();
    return sorvane::platform::Application::exec();
}
