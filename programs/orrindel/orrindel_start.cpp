#include "programs/orrindel/orrindel_start.h"

#include <QTimer>

#include "editor/ed09_main.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"

namespace sorvane::orrindel {

int runOrrindel(int argc, char** argv, const std::function<void(editor::TEd09Form1&)>& whenShown) {
    platform::startProgram(argc, argv);
    platform::StartOptions options;
    options.title = "Orrindel";
    auto app = platform::initApplication(argc, argv, options);
    return platform::runMain([&whenShown] {
        editor::TEd09Form1 form;
        // The message loop shows the main window, also when the set-up left it hidden.
        form.show();
        if (whenShown) QTimer::singleShot(0, &form, [&form, &whenShown] { whenShown(form); });
        return platform::Application::exec();
    });
}

}  // namespace sorvane::orrindel
