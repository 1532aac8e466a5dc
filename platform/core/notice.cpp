#include "platform/core/notice.h"

#include <cstdio>
#include <vector>

#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

NoticeSink& installedSink() {
    static NoticeSink sink;
    return sink;
}

void toStandardError(const std::string& cp932Text) {
    const std::string text = toConsole(cp932Text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Notices held until a window can show them. Plain data: nothing is done with them when the
// program ends (the application object tells what is left, platform/app/held_notices.h), since a
// static destructor runs after the code page tables of the thread are gone.
std::vector<std::string>& heldNotices() {
    static std::vector<std::string> held;
    return held;
}

DetailSink& installedDetailSink() {
    static DetailSink sink;
    return sink;
}

}  // namespace

void notifyUser(const std::string& cp932Text) {
    if (const NoticeSink& sink = installedSink()) {
        sink(cp932Text);
        return;
    }
    toStandardError(cp932Text);
}

void holdNotice(const std::string& cp932Text) {
    heldNotices().push_back(cp932Text);
}

std::vector<std::string> takeHeldNotices() {
    std::vector<std::string> held = std::move(heldNotices());
    heldNotices().clear();
    return held;
}

NoticeSink setNoticeSink(NoticeSink sink) {
    NoticeSink previous = std::move(installedSink());
    installedSink() = std::move(sink);
    return previous;
}

void traceDetail(const std::string& cp932Text) {
    if (const DetailSink& sink = installedDetailSink()) sink(cp932Text);
}

DetailSink setDetailSink(DetailSink sink) {
    DetailSink previous = std::move(installedDetailSink());
    installedDetailSink() = std::move(sink);
    return previous;
}

}  // namespace sorvane::platform
