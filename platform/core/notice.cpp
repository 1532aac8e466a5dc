#include "platform/core/notice.h"

#include <cstdio>

#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

NoticeSink& installedSink() {
    static NoticeSink sink;
    return sink;
}

}  // namespace

void notifyUser(const std::string& cp932Text) {
    if (const NoticeSink& sink = installedSink()) {
        sink(cp932Text);
        return;
    }
    const std::string text = toConsole(cp932Text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

NoticeSink setNoticeSink(NoticeSink sink) {
    NoticeSink previous = std::move(installedSink());
    installedSink() = std::move(sink);
    return previous;
}

}  // namespace sorvane::platform
