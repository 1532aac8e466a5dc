#include "platform/app/qt_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <utility>

#include "platform/app/screens.h"
#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Confirmation:
            return QMessageBox::Question;
        case MessageKind::Plain:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standardButton(ModalResult result) {
    switch (result) {
        case ModalResult::Ok:
            return QMessageBox::Ok;
        case ModalResult::Cancel:
            return QMessageBox::Cancel;
        case ModalResult::Abort:
            return QMessageBox::Abort;
        case ModalResult::Retry:
            return QMessageBox::Retry;
        case ModalResult::Ignore:
            return QMessageBox::Ignore;
        case ModalResult::Yes:
            return QMessageBox::Yes;
        case ModalResult::No:
            return QMessageBox::No;
        case ModalResult::NoToAll:
            return QMessageBox::NoToAll;
        case ModalResult::YesToAll:
            return QMessageBox::YesToAll;
        case ModalResult::None:
        case ModalResult::All:
            break;
    }
    return QMessageBox::NoButton;
}

// Moves the box, once it has its final size, so that its top-left is at the point but the
// whole box stays on the screen that holds the point.
void placeAt(QWidget& box, QPoint at) {
    const QRect screen = screens().screenAt(at).availableGeometry;
    box.move(placeOnScreen(at, box.frameGeometry().size(), screen));
}

bool useQtDialogs() {
    const QString platform = QGuiApplication::platformName();
    return platform == u"offscreen" || platform == u"minimal";
}

QString qtPath(const std::string& cp932Path) {
    return QFile::decodeName(QByteArray::fromStdString(toUtf8(cp932Path)));
}

std::string programPath(const QString& path) {
    return fromUtf8(QFile::encodeName(path).toStdString());
}

std::optional<std::string> runFileDialog(const FileRequest& request, bool save) {
    QFileDialog dialog(QApplication::activeWindow(), toQString(request.caption), qtPath(request.folder));
    if (useQtDialogs()) dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !request.confirmReplace) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
        }
    }
    if (!request.fileName.empty()) dialog.selectFile(qtPath(request.fileName));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return programPath(chosen.front());
}

}  // namespace

std::string allButtonText() {
    return ansi("すべて(&A)");
}

ModalResult QtDialogService::message(const MessageRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(toQString(effectiveCaption(request)));
    box.setTextFormat(Qt::PlainText);
    box.setText(toQString(request.text));
    box.setIcon(iconOf(request.kind));

    std::vector<std::pair<QAbstractButton*, ModalResult>> answers;
    for (const ModalResult result : request.buttons) {
        QPushButton* button = nullptr;
        if (result == ModalResult::All) {
            button = box.addButton(toQString(allButtonText()), QMessageBox::YesRole);
        } else if (const auto standard = standardButton(result); standard != QMessageBox::NoButton) {
            button = box.addButton(standard);
        }
        if (button) answers.emplace_back(button, result);
    }
    if (answers.empty()) answers.emplace_back(box.addButton(QMessageBox::Ok), ModalResult::Ok);

    QAbstractButton* defaultButton = answers.front().first;
    for (const auto& [button, result] : answers) {
        if (result == request.defaultButton) defaultButton = button;
    }
    box.setDefaultButton(qobject_cast<QPushButton*>(defaultButton));

    if (request.at) {
        // The box takes its final size when it is shown; place it then (and roughly before).
        const QPoint at = *request.at;
        box.adjustSize();
        placeAt(box, at);
        QMetaObject::invokeMethod(
            &box, [&box, at] { placeAt(box, at); }, Qt::QueuedConnection);
    }

    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, result] : answers) {
        if (button == clicked) return result;
    }
    return ModalResult::Cancel;
}

std::optional<std::string> QtDialogService::openFile(const FileRequest& request) {
    return runFileDialog(request, false);
}

std::optional<std::string> QtDialogService::saveFile(const FileRequest& request) {
    return runFileDialog(request, true);
}

}  // namespace sorvane::platform
