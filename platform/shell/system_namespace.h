#pragma once
// The namespace of this computer: the desktop holds the computer (every mounted volume), the
// network (the network mounts), the trash (the user's XDG trash) and the entries of the desktop
// folder. Volumes are named by their mount points; a path is parsed through the volume with the
// longest matching mount point. Nothing here asks a mount that may not answer (a network share, a
// FUSE mount, a file system the table does not know) what the mount table can tell instead: its
// mount point is a folder with subfolders, a path on it parses as written, and only listings,
// which run off the window thread, read it.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/shell/mount_table.h"
#include "platform/shell/shell_namespace.h"

namespace sorvane::platform {

class SystemNamespace final : public ShellNamespace {
public:
    struct Places {
        std::string desktopFolder;  // code page 932, no trailing "/"
        std::string homeFolder;
        std::string trashFolder;  // holds files/ and info/
        std::string mountInfoPath = "/proc/self/mountinfo";
    };
    // The places from the environment: $XDG_DESKTOP_DIR or ~/Desktop when it exists, else the home
    // folder; the trash under $XDG_DATA_HOME (default ~/.local/share).
    static Places defaultPlaces();

    SystemNamespace();
    explicit SystemNamespace(Places places);
    // Waits for listings still running: they read the volumes kept here.
    ~SystemNamespace() override;

    std::optional<std::vector<ItemPath>> children(const ItemPath& folder, unsigned flags) override;
    std::uint32_t attributes(const ItemPath& item, std::uint32_t mask) override;
    std::string displayName(const ItemPath& item) override;
    std::optional<std::string> pathOf(const ItemPath& item) override;
    // A path on a mount that may not answer is taken as written, without asking whether it is
    // there: that shows when its folder is listed.
    std::optional<ItemPath> parse(std::string_view cp932Path) override;
    std::optional<ItemPath> specialFolder(int csidlValue) override;
    std::optional<ItemPath> rename(const ItemPath& item, std::string_view cp932Name, int* error) override;
    std::string iconKey(const ItemPath& item, bool open) override;
    std::vector<ContextVerb> contextVerbs(const ItemPath& folder, const std::vector<ItemPath>& items,
                                          unsigned cmfFlags) override;
    bool invokeVerb(const ItemPath& folder, const std::vector<ItemPath>& items, int code) override;
    void volumesChanged() override;
    bool mayBlock(const ItemPath& item) override;
    std::optional<std::string> trashFolder() override { return places_.trashFolder; }
    std::optional<ShellItemInfo> itemInfo(const ItemPath& item, std::uint32_t mask) override;

    const Places& places() const noexcept { return places_; }
    // The volumes, read again when the last reading is older than a second (a sort asks for
    // them once per comparison) or the volumes changed.
    std::vector<MountEntry> mounts() const;

private:
    using Table = std::shared_ptr<const std::vector<MountEntry>>;
    // The volumes as mounts() tells them, shared rather than copied. The table is read outside the
    // lock and put in under it: no thread waits on the lock for a reading.
    Table table() const;
    const MountEntry* volumeOf(const std::vector<MountEntry>& mounts, const ItemPath& item) const;
    std::string iconKeyFor(const ItemPath& item, bool folder, bool open);

    Places places_;
    mutable std::mutex mountsMutex_;  // listings ask from worker threads
    mutable Table mounts_;
    mutable std::chrono::steady_clock::time_point mountsRead_{};
    mutable unsigned mountsEdition_ = 0;  // counts volumesChanged: a reading begun before is stale
};

}  // namespace sorvane::platform
