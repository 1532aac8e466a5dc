#pragma once
// A dialog service for tests: records every request and gives queued answers.

#include <deque>
#include <functional>

#include "platform/app/dialogs.h"

namespace sorvane::platform {

class ScriptedDialogs final : public DialogService {
public:
    // Answers are used in order. Without a queued answer a box answers with its default button
    // (else its first one) and a file dialog is cancelled.
    void queueAnswer(ModalResult answer) { answers_.push_back(answer); }
    void queueFile(std::optional<std::string> cp932Path) { files_.push_back(std::move(cp932Path)); }

    // Runs while a box is "open", before it answers (a test raises a further error from here).
    std::function<void(const MessageRequest&)> whileOpen;

    const std::vector<MessageRequest>& messages() const noexcept { return messages_; }
    const std::vector<FileRequest>& openRequests() const noexcept { return openRequests_; }
    const std::vector<FileRequest>& saveRequests() const noexcept { return saveRequests_; }
    // Captions as shown (the application title where a request had none).
    const std::vector<std::string>& captions() const noexcept { return captions_; }
    std::size_t pendingAnswers() const noexcept { return answers_.size() + files_.size(); }

    ModalResult message(const MessageRequest& request) override;
    std::optional<std::string> openFile(const FileRequest& request) override;
    std::optional<std::string> saveFile(const FileRequest& request) override;

private:
    std::optional<std::string> nextFile();

    std::deque<ModalResult> answers_;
    std::deque<std::optional<std::string>> files_;
    std::vector<MessageRequest> messages_;
    std::vector<std::string> captions_;
    std::vector<FileRequest> openRequests_;
    std::vector<FileRequest> saveRequests_;
};

}  // namespace sorvane::platform
