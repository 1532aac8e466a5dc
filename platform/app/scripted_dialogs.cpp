/*
 * Records each request, then answers a box from the front of its queue, else with its default
 * button, its first one, or Ok; open and save dialogs share one file queue and are cancelled when
 * it is empty.
 */
#include "platform/app/scripted_dialogs.h"

namespace sorvane::platform {

ModalResult ScriptedDialogs::message(const MessageRequest& request) {
    messages_.push_back(request);
    captions_.push_back(effectiveCaption(request));
    // The hook runs after the request is recorded, so it already sees this box in messages() and
    // captions().
    if (whileOpen) whileOpen(request);
    if (!answers_.empty()) {
        const ModalResult answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    if (request.defaultButton != ModalResult::None) return request.defaultButton;
    return request.buttons.empty() ? ModalResult::Ok : request.buttons.front();
}

std::optional<std::string> ScriptedDialogs::openFile(const FileRequest& request) {
    openRequests_.push_back(request);
    return nextFile();
}

std::optional<std::string> ScriptedDialogs::saveFile(const FileRequest& request) {
    saveRequests_.push_back(request);
    return nextFile();
}

std::optional<std::string> ScriptedDialogs::nextFile() {
    if (files_.empty()) return std::nullopt;
    auto file = std::move(files_.front());
    files_.pop_front();
    return file;
}

}  // namespace sorvane::platform
