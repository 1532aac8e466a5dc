/*
 * The real dialog service: a message request becomes a MessageDialog over the active window, and
 * open and save share one QFileDialog routine that differs only in accept mode, file mode and
 * overwrite check. Paths pass between the program's CP932 strings and Qt through UTF-8 and Qt's
 * file-name encoding, both ways. canShow tells callers whether a window can reach anyone at all.
 */
#include "platform/app/qt_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>

#include "platform/app/message_dialog.h"
#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

// A platform that shows no window to anyone.
bool headlessPlatform() {
    // Both platforms show nothing to a user, so canShow answers false and file dialogs avoid the
    // native one there.
    const QString platform = QGuiApplication::platformName();
    return platform == u"offscreen" || platform == u"minimal";
}

// CP932 to UTF-8, then decoded as a local file name; programPath reverses both steps.
QString qtPath(const std::string& cp932Path) {
    return QFile::decodeName(QByteArray::fromStdString(toUtf8(cp932Path)));
}

std::string programPath(const QString& path) {
    return fromUtf8(QFile::encodeName(path).toStdString());
}

std::optional<std::string> runFileDialog(const FileRequest& request, bool save) {
    QFileDialog dialog(QApplication::activeWindow(), toQString(request.caption), qtPath(request.folder));
    if (headlessPlatform()) dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !request.confirmReplace) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1: with filters "A" and "B", 2 selects "B"; 0 or 3 leaves the
        // dialog's own choice.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
        }
    }
    if (!request.fileName.empty()) dialog.selectFile(qtPath(request.fileName));
    // A cancelled dialog or an empty selection answers nullopt.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return programPath(chosen.front());
}

}  // namespace

ModalResult QtDialogService::message(const MessageRequest& request) {
    MessageDialog box(request, QApplication::activeWindow());
    return box.run();
}

std::optional<std::string> QtDialogService::openFile(const FileRequest& request) {
    return runFileDialog(request, false);
}

std::optional<std::string> QtDialogService::saveFile(const FileRequest& request) {
    return runFileDialog(request, true);
}

bool QtDialogService::canShow() const {
    return QGuiApplication::instance() != nullptr && !headlessPlatform();
}

}  // namespace sorvane::platform
