// Vantrope: pages, pictures and URLs one after the other while an MP3 list plays; ends by itself
// when both are over. Started as LINKWELL, CHIMEREL or FOLIANT it only shows its main window.
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"
#include "programs/launcher-parts/vantrope/van_cmn.h"
#include "programs/launcher-parts/vantrope/van_main.h"

int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = sorvane::vantrope::titleProgText();
    options.webView = true;
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([&] {
        // The main window makes the display window; the ReadMe window is made on first use.
        sorvane::vantrope::TApForm1 form;
        form.show();
        return sorvane::platform::Application::exec();
    });
}
