#pragma once
// The real dialog service: QMessageBox and QFileDialog (Qt's own dialogs, so they read the same on
// every desktop and in tests).

#include "platform/app/dialogs.h"

namespace sorvane::platform {

class QtDialogService final : public DialogService {
public:
    ModalResult message(const MessageRequest& request) override;
    std::optional<std::string> openFile(const FileRequest& request) override;
    std::optional<std::string> saveFile(const FileRequest& request) override;
};

// Label of the "All" button.
std::string allButtonText();

}  // namespace sorvane::platform
