// Bellmoor started whole (its start, window, message loop and end), for the test of its end. Its
// boxes are answered by scripted answers and told on standard output, one line each ("box " and
// the text in UTF-8, line breaks as "|"); "shown" once the window is up, "title " and the page's
// title whenever it changes. A line on standard input closes the window ("closed" once it has).

#include <unistd.h>

#include <QSocketNotifier>
#include <cstdio>
#include <string>

#include "platform/app/dialogs.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/web/web_view.h"
#include "programs/bellmoor/moor_form.h"
#include "programs/bellmoor/moor_start.h"

// As for the web tests themselves (tests/support/web_tests.cpp): Qt WebEngine's prebuilt Chromium
// frees some of its own objects with a sized delete of another size, which AddressSanitizer
// reports inside the library on every page; everything else stays checked.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:detect_odr_violation=2";
}

namespace {

void tell(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    sorvane::platform::ScriptedDialogs dialogs;
    dialogs.whileOpen = [](const sorvane::platform::MessageRequest& request) {
        std::string line = "box ";
        for (const char c : sorvane::platform::toUtf8(request.text)) {
            if (c == '\n') {
                line += '|';
            } else if (c != '\r') {
                line += c;
            }
        }
        tell(line);
    };
    const sorvane::platform::ScopedDialogService scoped(dialogs);
    return sorvane::bellmoor::runBellmoor(argc, argv, [](sorvane::bellmoor::TApForm1& form) {
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &form);
        QObject::connect(input, &QSocketNotifier::activated, &form, [&form, input] {
            input->setEnabled(false);
            form.close();
            tell("closed");
        });
        QObject::connect(form.WebBrowser1, &sorvane::platform::WebView::titleChange, &form,
                         [](const std::string& title) { tell("title " + sorvane::platform::toUtf8(title)); });
        tell("shown");
    });
}
