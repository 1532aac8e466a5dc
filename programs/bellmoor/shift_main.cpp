// Bellshift: files the texts that Bellmoor unpacked into one folder per author.
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"
#include "programs/bellmoor/shift_form.h"

int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    auto app = sorvane::platform::initApplication(argc, argv, {});
    return sorvane::platform::runMain([&] {
        sorvane::bellshift::TApForm1 form;
        form.show();
        return sorvane::platform::Application::exec();
    });
}
