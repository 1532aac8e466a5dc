#pragma once
// The real dialog service: our message box (message_dialog.h) and QFileDialog (Qt's own, so it
// reads the same on every desktop and in tests).

#include "platform/app/dialogs.h"

namespace sorvane::platform {

class QtDialogService final : public DialogService {
public:
    ModalResult message(const MessageRequest& request) override;
    std::optional<std::string> openFile(const FileRequest& request) override;
    std::optional<std::string> saveFile(const FileRequest& request) override;
    // False on the offscreen and minimal platforms.
    bool canShow() const override;
};

}  // namespace sorvane::platform
