#include "programs/bellmoor/moor_start.h"

#include <QTimer>
#include <memory>

#include "editor/ed09_readme_main.h"
#include "platform/app/held_notices.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"
#include "programs/bellmoor/moor_form.h"

namespace sorvane::bellmoor {

int runBellmoor(int argc, char** argv, const std::function<void(TApForm1&)>& whenShown) {
    platform::startProgram(argc, argv);
    platform::StartOptions options;
    options.title = "Bellmoor";
    options.webView = true;
    auto app = platform::initApplication(argc, argv, options);
    const int code = platform::runMain([&whenShown] {
        TApForm1 form;
        // The editor window for the ReadMe document, once made (see makeReadmeAfterFirstPaint).
        std::unique_ptr<editor::TEd09Form1> readme;
        editor::makeReadmeAfterFirstPaint(form, readme);
        form.show();
        if (whenShown) QTimer::singleShot(0, &form, [&form, &whenShown] { whenShown(form); });
        const int result = platform::Application::exec();
        // What the start's put-back still has to tell is told now, before the bound below could
        // end the process in the middle of its box.
        platform::endInterruptedSavesHandOver();
        platform::tellHeldNotices();
        // The window has closed and the program's files are written (each as it goes): what the
        // engine still waits on may hold the end no longer than the bound.
        platform::endWithin(kEndBound, result);
        return result;
    });
    platform::endWithin(kEndBound, code);
    return code;
}

}  // namespace sorvane::bellmoor
