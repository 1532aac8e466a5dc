#pragma once
// The icons of shell items by index, as the system image list gave them: each icon name from the
// namespace (a theme name or "mime:" and a MIME type) gets one index for the life of the store,
// small and large pictures from the icon theme with the standard file icons as fallback.

#include <QIcon>
#include <map>
#include <string>
#include <vector>

namespace sorvane::platform {

class IconStore final {
public:
    // The store the folder controls share.
    static IconStore& instance();

    // Index of the icon named `key`, added on first use.
    int indexOf(const std::string& key);
    // The icon at `index`; a null icon for an index not handed out.
    QIcon icon(int index) const;
    // The small emblem drawn over linked items.
    QIcon linkOverlay() const;
    // Forgets every picture (the icon theme changed); indexes handed out stay valid and are
    // looked up again on next use.
    void reset();
    int count() const noexcept { return static_cast<int>(keys_.size()); }

private:
    QIcon load(const std::string& key) const;

    std::vector<std::string> keys_;
    std::map<std::string, int> indexes_;
    mutable std::map<int, QIcon> cache_;
};

}  // namespace sorvane::platform
