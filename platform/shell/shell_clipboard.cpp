/*
 * Builds the clipboard and drag data for shell items. Registered shell format names travel under
 * one MIME prefix, and file URLs are percent-encoded from the bytes on the disk. One QMimeData
 * carries the item-ID list array, the URLs and, for a cut, the GNOME and KDE markers;
 * putItemsOnClipboard hands it to the system clipboard.
 */
#include "platform/shell/shell_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "platform/core/cp932.h"

namespace sorvane::platform {

QString registeredFormat(const char* registeredName) {
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"")
        .arg(QString::fromLatin1(registeredName));
}

QString shellIdListFormat() {
    return registeredFormat("Shell IDList Array");
}
QString shellIdListOffsetFormat() {
    return registeredFormat("Shell Object Offsets");
}
QString fileNameMapFormat() {
    return registeredFormat("FileNameMap");
}
QString fileNameMapWFormat() {
    return registeredFormat("FileNameMapW");
}
QString performedDropEffectFormat() {
    return registeredFormat("Performed DropEffect");
}

std::string percentEncodedBytes(std::string_view diskBytes) {
    // Every byte outside the unreserved set becomes %XX except '/', so a path keeps its
    // separators.
    const QByteArray encoded =
        QByteArray(diskBytes.data(), static_cast<qsizetype>(diskBytes.size())).toPercentEncoding("/");
    return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

QByteArray encodedFileUrl(const std::string& cp932Path) {
    // toUtf8 turns the code-page-932 path back into the bytes on the disk before they are encoded.
    return QByteArrayLiteral("file://") + QByteArray::fromStdString(percentEncodedBytes(toUtf8(cp932Path)));
}

QMimeData* shellItemsMimeData(const ItemPath& folder, const std::vector<ItemPath>& items,
                              const std::vector<std::string>& paths, bool cut) {
    // Created without a parent: the caller owns it until it is handed to the clipboard or a drag.
    auto* data = new QMimeData;
    const std::string array = encodeIdListArray({folder, items});
    data->setData(shellIdListFormat(), QByteArray(array.data(), static_cast<qsizetype>(array.size())));
    QList<QUrl> urls;
    QByteArray gnome = cut ? QByteArrayLiteral("cut") : QByteArrayLiteral("copy");
    for (const std::string& path : paths) {
        // Built from the bytes on the disk: a name that is no valid UTF-8 keeps its bytes.
        const QByteArray url = encodedFileUrl(path);
        urls.push_back(QUrl::fromEncoded(url, QUrl::StrictMode));
        gnome += '\n' + url;
    }
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
    if (cut) data->setData(QStringLiteral("application/x-kde-cutselection"), QByteArrayLiteral("1"));
    return data;
}

void putItemsOnClipboard(const ItemPath& folder, const std::vector<ItemPath>& items,
                         const std::vector<std::string>& paths, bool cut) {
    if (QGuiApplication::clipboard() == nullptr) return;
    // QClipboard takes ownership of the data; it is built only once the clipboard is known to
    // exist.
    QGuiApplication::clipboard()->setMimeData(shellItemsMimeData(folder, items, paths, cut));
}

}  // namespace sorvane::platform
