/*
 * Scope guards that put the host's state back when they end. The title is kept only if an
 * application instance exists at construction, and restored only if one still exists at
 * destruction.
 */
#include "lib/cmn/readme_guard.h"

#include "platform/app/application.h"

namespace sorvane::lib {

KeepApplicationTitle::KeepApplicationTitle() {
    if (const auto* app = platform::Application::instance()) {
        kept_ = true;
        title_ = app->title();
    }
}

KeepApplicationTitle::~KeepApplicationTitle() {
    if (auto* app = platform::Application::instance(); kept_ && app != nullptr) app->setTitle(title_);
}

void KeptGlobals::Restore(AppGlobals& globals) const {
    // A trace object created in the meantime replaces a kept null pointer, since the whole
    // assignment below would otherwise drop it.
    TZuParts* const trace = kept_.objParts != nullptr ? kept_.objParts : globals.objParts;
    globals = kept_;
    globals.objParts = trace;
}

}  // namespace sorvane::lib
