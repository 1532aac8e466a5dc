/*
 * Keeps the program's one registry of folder trees and list views, and owns the volume monitor
 * while either list holds a control. The first registration makes the monitor, and removing the
 * last control drops it, so a mount-table path set earlier is only read when a monitor is next
 * made. The monitor's callback enters WMDeviceChange. It updates the namespace's volumes, turns
 * each change into a notice and hands it to each tree still registered.
 */
#include "controls/shell/shell_ctrl_list.h"

#include <algorithm>

#include "controls/shell/dir_tree_view.h"
#include "platform/shell/shell_namespace.h"

namespace sorvane::controls {

namespace {

// A function-local static, so the path exists on its first use from any file; SetMountInfoPath
// replaces it for every later monitor.
std::string& mountInfoPath() {
    static std::string path = "/proc/self/mountinfo";
    return path;
}

// Removes every occurrence of the pointer; a pointer not in the list leaves the list unchanged.
template <class T>
void erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

TShellCtrlList& TShellCtrlList::Instance() {
    // Never destroyed: its monitor must not outlive the application object at the program's end.
    static TShellCtrlList* hub = new TShellCtrlList;
    return *hub;
}

void TShellCtrlList::SetMountInfoPath(std::string path) {
    mountInfoPath() = std::move(path);
}

const std::string& TShellCtrlList::MountInfoPath() {
    return mountInfoPath();
}

// A tree added twice is kept once; registered runs either way but makes the monitor only when none
// exists.
void TShellCtrlList::Add(TDirTreeView* tree) {
    if (std::find(trees_.begin(), trees_.end(), tree) == trees_.end()) trees_.push_back(tree);
    registered();
}

// Removing a tree that is not listed changes nothing in the list, yet still lets unregistered drop
// the monitor when no control is left.
void TShellCtrlList::Remove(TDirTreeView* tree) {
    erase(trees_, tree);
    unregistered();
}

void TShellCtrlList::Add(TDirListView* list) {
    if (std::find(lists_.begin(), lists_.end(), list) == lists_.end()) lists_.push_back(list);
    registered();
}

void TShellCtrlList::Remove(TDirListView* list) {
    erase(lists_, list);
    unregistered();
}

// The callback captures this; the hub is never destroyed, so the capture outlives the monitor.
void TShellCtrlList::registered() {
    if (monitor_) return;
    monitor_ = std::make_unique<platform::VolumeMonitor>(
        [this](const std::vector<platform::VolumeChange>& changes) { WMDeviceChange(changes); },
        mountInfoPath());
}

void TShellCtrlList::unregistered() {
    if (Count() == 0) monitor_.reset();
}

// Example: a local volume at /mnt/usb arriving gives DBT_DEVICEARRIVAL, a list of the Computer
// item then a Volume item for /mnt/usb, kind 1 and its display name. The same volume leaving gives
// DBT_DEVICEREMOVECOMPLETE and the text " (/mnt/usb)".
TDeviceChangeData TShellCtrlList::NoticeOf(const platform::VolumeChange& change) {
    TDeviceChangeData notice;
    notice.Event = change.arrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE;
    const platform::ItemKind head =
        change.mount.network ? platform::ItemKind::Network : platform::ItemKind::Computer;
    notice.IDList = platform::ItemPath::single(head, {}).concat(
        platform::ItemPath::single(platform::ItemKind::Volume, change.mount.mountPoint));
    if (change.mount.network) {
        notice.Kind = 2;
        return notice;
    }
    notice.Kind = 1;
    // Only an arrival asks the namespace for a name; the text on removal comes from the mount
    // point alone.
    notice.Text = change.arrived ? platform::shellNamespace().displayName(*notice.IDList)
                                 : " (" + change.mount.mountPoint + ")";
    return notice;
}

void TShellCtrlList::WMDeviceChange(const std::vector<platform::VolumeChange>& changes) {
    // Runs before any notice is built, so the display names asked for in NoticeOf and whatever the
    // trees read while handling a notice already reflect the changed volumes.
    platform::shellNamespace().volumesChanged();
    for (const platform::VolumeChange& change : changes) {
        const TDeviceChangeData notice = NoticeOf(change);
        // A tree may go while another one handles its notice: walk a copy.
        const std::vector<TDirTreeView*> trees = trees_;
        for (TDirTreeView* tree : trees) {
            if (std::find(trees_.begin(), trees_.end(), tree) != trees_.end())
                tree->NotifyDeviceChange(notice);
        }
    }
}

}  // namespace sorvane::controls
