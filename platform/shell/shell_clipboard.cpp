#include "platform/shell/shell_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <cstdint>

#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

void putU32(std::string& out, std::uint32_t value) {
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

std::uint32_t getU32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
    return value;
}

}  // namespace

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

std::string encodeIdListArray(const IdListArray& array) {
    std::vector<std::string> lists{array.folder.bytes()};
    for (const ItemPath& item : array.items)
        lists.push_back(item.bytes());
    std::string out;
    putU32(out, static_cast<std::uint32_t>(array.items.size()));
    std::size_t offset = 4 + 4 * lists.size();
    for (const std::string& list : lists) {
        putU32(out, static_cast<std::uint32_t>(offset));
        offset += list.size();
    }
    for (const std::string& list : lists)
        out += list;
    return out;
}

std::optional<IdListArray> decodeIdListArray(std::string_view bytes) {
    if (bytes.size() < 8) return std::nullopt;
    const std::uint32_t count = getU32(bytes, 0);
    if (count > (bytes.size() - 8) / 4) return std::nullopt;
    IdListArray array;
    for (std::uint32_t k = 0; k <= count; ++k) {
        const std::uint32_t offset = getU32(bytes, 4 + 4 * static_cast<std::size_t>(k));
        if (offset >= bytes.size()) return std::nullopt;
        auto list = ItemPath::fromBytes(bytes.substr(offset));
        if (!list) return std::nullopt;
        if (k == 0) {
            array.folder = std::move(*list);
        } else {
            array.items.push_back(std::move(*list));
        }
    }
    return array;
}

QMimeData* shellItemsMimeData(const ItemPath& folder, const std::vector<ItemPath>& items,
                              const std::vector<std::string>& paths, bool cut) {
    auto* data = new QMimeData;
    const std::string array = encodeIdListArray({folder, items});
    data->setData(shellIdListFormat(), QByteArray(array.data(), static_cast<qsizetype>(array.size())));
    QList<QUrl> urls;
    QByteArray gnome = cut ? QByteArrayLiteral("cut") : QByteArrayLiteral("copy");
    for (const std::string& path : paths) {
        const QUrl url = QUrl::fromLocalFile(QString::fromUtf8(toUtf8(path)));
        urls.push_back(url);
        gnome += '\n' + url.toEncoded();
    }
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
    if (cut) data->setData(QStringLiteral("application/x-kde-cutselection"), QByteArrayLiteral("1"));
    return data;
}

void putItemsOnClipboard(const ItemPath& folder, const std::vector<ItemPath>& items,
                         const std::vector<std::string>& paths, bool cut) {
    if (QGuiApplication::clipboard() == nullptr) return;
    QGuiApplication::clipboard()->setMimeData(shellItemsMimeData(folder, items, paths, cut));
}

}  // namespace sorvane::platform
