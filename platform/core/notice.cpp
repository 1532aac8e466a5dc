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

// Notices held for the first sink; those still held when the program ends go to standard error.
struct HeldNotices {
    std::vector<std::string> texts;
    ~HeldNotices() {
        for (const std::string& text : texts)
            toStandardError(text);
    }
};

HeldNotices& heldNotices() {
    static HeldNotices held;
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
    heldNotices().texts.push_back(cp932Text);
}

std::vector<std::string> takeHeldNotices() {
    std::vector<std::string> held = std::move(heldNotices().texts);
    heldNotices().texts.clear();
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
