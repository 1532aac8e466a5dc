#pragma once
// A namespace held in memory, for the folder controls' tests: items are added with their display
// names, attributes and paths; listing, renaming and the commands work on that table, and every
// listing is counted. It answers from any thread; a folder's listings can be held back to stand
// for a share that does not answer.

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/shell/shell_namespace.h"

namespace sorvane::platform {

class FakeNamespace final : public ShellNamespace {
public:
    struct Entry {
        std::string displayName;       // empty: the item's name
        std::uint32_t attributes = 0;  // sfgao bits; HasSubFolder is worked out from the children
        std::optional<std::string> path;
        // What a file system would tell (size, last write, type name).
        std::int64_t size = 0;
        std::time_t mtime = 0;
        std::string typeName{};
    };

    // The desktop alone; the computer, network and trash are added like any other item.
    FakeNamespace();
    // Lets held listings go, then waits for every listing still running.
    ~FakeNamespace() override;

    // Adds (or replaces) `item`; its parent must exist. Returns `item`.
    ItemPath add(const ItemPath& item, Entry entry);
    // A file-system folder child of `parent` named `name` (kind Entry, or DesktopEntry under the
    // desktop) with the usual folder attributes; the path is the parent's path + "/" + name.
    ItemPath addFolder(const ItemPath& parent, const std::string& name, std::uint32_t extra = 0);
    // Removes an item and everything below it.
    void remove(const ItemPath& item);
    bool contains(const ItemPath& item) const {
        const std::lock_guard lock(mutex_);
        return entries_.count(item.bytes()) > 0;
    }
    // Listing this folder fails from now on.
    void failListing(const ItemPath& folder) {
        const std::lock_guard lock(mutex_);
        failing_.push_back(folder);
    }
    void setDesktopDirectory(const ItemPath& item) {
        const std::lock_guard lock(mutex_);
        desktopDirectory_ = item;
    }
    void setTrashFolder(std::string path) {
        const std::lock_guard lock(mutex_);
        trashFolder_ = std::move(path);
    }
    std::optional<std::string> trashFolder() override {
        const std::lock_guard lock(mutex_);
        return trashFolder_;
    }
    // Changes an item's entry (it must exist).
    void update(const ItemPath& item, const std::function<void(Entry&)>& change);

    // Listings of this folder on worker threads wait until it is released (listings on the
    // window thread are never held): before they read it, or with what they read (an answer that
    // is out of date once it comes).
    enum class Hold { BeforeReading, AfterReading };
    void holdListings(const ItemPath& folder, Hold hold = Hold::BeforeReading);
    void releaseListings(const ItemPath& folder);
    // How many listings wait at a hold now.
    int heldListings() const;

    // How often a folder was listed.
    int listings(const ItemPath& folder) const;
    void resetCounts() {
        const std::lock_guard lock(mutex_);
        listings_.clear();
    }
    // The commands run: folder, items, code.
    struct Invocation {
        ItemPath folder;
        std::vector<ItemPath> items;
        int code = 0;
    };
    const std::vector<Invocation>& invocations() const noexcept { return invocations_; }

    std::optional<std::vector<ItemPath>> children(const ItemPath& folder, unsigned flags) override;
    std::uint32_t attributes(const ItemPath& item, std::uint32_t mask) override;
    std::string displayName(const ItemPath& item) override;
    std::optional<std::string> pathOf(const ItemPath& item) override;
    std::optional<ItemPath> parse(std::string_view cp932Path) override;
    std::optional<ItemPath> specialFolder(int csidlValue) override;
    std::optional<ItemPath> rename(const ItemPath& item, std::string_view cp932Name, int* error) override;
    std::string iconKey(const ItemPath& item, bool open) override;
    std::vector<ContextVerb> contextVerbs(const ItemPath& folder, const std::vector<ItemPath>& items,
                                          unsigned cmfFlags) override;
    // Records the command; Delete removes the items.
    bool invokeVerb(const ItemPath& folder, const std::vector<ItemPath>& items, int code) override;
    std::optional<ShellItemInfo> itemInfo(const ItemPath& item, std::uint32_t mask) override;
    std::optional<std::vector<ShellItemInfo>> listInfo(const ItemPath& folder, unsigned flags,
                                                       std::uint32_t mask) override;

private:
    const Entry* find(const ItemPath& item) const;

    mutable std::recursive_mutex mutex_;
    mutable std::mutex holdMutex_;
    std::condition_variable holdReleased_;
    std::map<std::string, Hold> held_;  // folders by byte form
    int waiting_ = 0;

    std::map<std::string, std::pair<ItemPath, Entry>> entries_;  // by byte form
    std::map<std::string, int> listings_;
    std::vector<ItemPath> failing_;
    std::vector<Invocation> invocations_;
    std::optional<ItemPath> desktopDirectory_;
    std::optional<std::string> trashFolder_;
};

}  // namespace sorvane::platform
