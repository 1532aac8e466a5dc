// Tessaly: renames collected files and folders to names edited as text.
#include <memory>

#include "editor/ed09_main.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/startup.h"
#include "platform/fs/program.h"
#include "platform/gui/first_paint.h"
#include "programs/tessaly/ap_name.h"

int main(int argc, char** argv) {
    sorvane::platform::initProgram(argc, argv);
    sorvane::platform::StartOptions options;
    options.title = "zuName";
    auto app = sorvane::platform::initApplication(argc, argv, options);
    return sorvane::platform::runMain([&] {
        sorvane::tessaly::TApNameForm1 form;
        // The embedded editor window for the ReadMe document (its dialogs are made when used),
        // hidden until then: made once the window has painted, or when the ReadMe is first asked
        // for if that comes earlier.
        std::unique_ptr<sorvane::editor::TEd09Form1> readme;
        form.setReadmeMaker([&readme] {
            readme = std::make_unique<sorvane::editor::TEd09Form1>();
            return readme.get();
        });
        sorvane::platform::afterFirstPaint(form, [&form] { form.readmeWindow(); });
        form.show();
        return sorvane::platform::Application::exec();
    });
}
