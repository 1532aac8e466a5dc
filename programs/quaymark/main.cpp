// Quaymark: the tree-and-CSV launcher. Under its own name the full launcher (Play mode); under any
// other name one fixed run list as a tree (Start mode).
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/core/cp932.h"
#include "platform/fs/program.h"
#include "programs/quaymark/ap_start.h"

int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = sorvane::platform::ansi("ナギPlay");
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([&] {
        sorvane::quaymark::TApStartForm1 form;
        form.show();
        return sorvane::platform::Application::exec();
    });
}
