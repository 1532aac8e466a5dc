/*
 * Turns the URLs of a drag into local file names converted from their raw path bytes with
 * fromUtf8. It also chooses how a window that only reads names takes the drag: droppedFiles reads
 * the data, and acceptNameDrop answers each enter, move or drop event through nameDropAction.
 */
#include "platform/editctl/file_drops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "platform/core/cp932.h"

namespace sorvane::platform {

std::vector<std::string> droppedFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        // A file URL that names another host is skipped; an empty host or localhost counts as this
        // machine.
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) continue;
        // The name's own bytes, so that a name that is not valid UTF-8 survives too.
        const QByteArray raw = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        // Relative paths are dropped, so every name kept is absolute.
        if (!raw.startsWith('/')) continue;
        files.push_back(fromUtf8(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size()))));
    }
    return files;
}

Qt::DropAction nameDropAction(Qt::DropActions offered) noexcept {
    if (offered & Qt::CopyAction) return Qt::CopyAction;
    if (offered & Qt::LinkAction) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

bool acceptNameDrop(QDropEvent& event) {
    const Qt::DropAction action = nameDropAction(event.possibleActions());
    if (action == Qt::IgnoreAction) {
        event.ignore();
        return false;
    }
    // The chosen action is set before accepting, so the source learns it is a copy or link and not
    // a move.
    event.setDropAction(action);
    event.accept();
    return true;
}

}  // namespace sorvane::platform
