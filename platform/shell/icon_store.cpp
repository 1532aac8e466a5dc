/*
 * Hands out one index per icon name and turns an index back into a picture only when it is asked
 * for. indexOf appends an unseen name to keys_ and records it in indexes_, so an index never
 * changes and is never reused. icon() loads a picture on first request and keeps it in cache_
 * until reset() empties the cache. A "mime:" name resolves through the MIME database to the type's
 * theme icon, then its generic icon; any other name is a theme name. Both fall back to a standard
 * provider icon chosen from the name.
 */
#include "platform/shell/icon_store.h"

#include <QFileIconProvider>
#include <QMimeDatabase>

namespace sorvane::platform {

namespace {

// Picks the standard icon used when the theme has none. Any remaining key beginning with "folder"
// gets the folder icon; "folder-remote" is caught earlier as Network.
QFileIconProvider::IconType fallbackType(const std::string& key) {
    if (key == "computer") return QFileIconProvider::Computer;
    if (key == "drive-harddisk") return QFileIconProvider::Drive;
    if (key == "network-workgroup" || key == "folder-remote") return QFileIconProvider::Network;
    if (key == "user-trash") return QFileIconProvider::Trashcan;
    if (key == "user-desktop") return QFileIconProvider::Desktop;
    if (key.rfind("folder", 0) == 0) return QFileIconProvider::Folder;
    return QFileIconProvider::File;
}

}  // namespace

IconStore& IconStore::instance() {
    static IconStore store;
    return store;
}

int IconStore::indexOf(const std::string& key) {
    if (const auto it = indexes_.find(key); it != indexes_.end()) return it->second;
    const int index = static_cast<int>(keys_.size());
    keys_.push_back(key);
    indexes_.emplace(key, index);
    return index;
}

QIcon IconStore::icon(int index) const {
    if (index < 0 || index >= count()) return {};
    if (const auto it = cache_.find(index); it != cache_.end()) return it->second;
    QIcon icon = load(keys_[static_cast<std::size_t>(index)]);
    cache_.emplace(index, icon);
    return icon;
}

QIcon IconStore::linkOverlay() const {
    return QIcon::fromTheme(QStringLiteral("emblem-symbolic-link"));
}

void IconStore::reset() {
    cache_.clear();
}

QIcon IconStore::load(const std::string& key) const {
    static const QFileIconProvider provider;
    const QIcon fallback = provider.icon(fallbackType(key));
    if (key.rfind("mime:", 0) == 0) {
        static const QMimeDatabase mimes;
        const QMimeType type = mimes.mimeTypeForName(QString::fromStdString(key.substr(5)));
        if (!type.isValid()) return fallback;
        return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
    }
    return QIcon::fromTheme(QString::fromStdString(key), fallback);
}

}  // namespace sorvane::platform
