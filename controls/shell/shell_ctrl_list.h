#pragma once
// The device hub: one list of the live folder trees and list views, and, while it holds any, the
// volume monitor. Each volume that comes or goes becomes a notice for every tree (a list view
// ignores them); a change of several volumes at once gives one notice per volume.

#include <memory>
#include <string>
#include <vector>

#include "controls/package_export.h"
#include "controls/shell/shell_notify.h"
#include "platform/shell/volume_monitor.h"

namespace sorvane::controls {

class TDirTreeView;
class TDirListView;

class SORVANE_CONTROLS_EXPORT TShellCtrlList final {
public:
    // The one hub of the program.
    static TShellCtrlList& Instance();

    void Add(TDirTreeView* tree);
    void Remove(TDirTreeView* tree);
    void Add(TDirListView* list);
    void Remove(TDirListView* list);
    int Count() const noexcept { return static_cast<int>(trees_.size() + lists_.size()); }

    // The monitor, while a control is registered (null otherwise).
    platform::VolumeMonitor* Monitor() const noexcept { return monitor_.get(); }

    // Turns volume changes into notices and hands them to every tree.
    void WMDeviceChange(const std::vector<platform::VolumeChange>& changes);
    // The notice of one change: a local volume is kind 1 with its list and its text (on arrival
    // the volume's name, on removal " (mount point)"); a network mount is kind 2 without text.
    static TDeviceChangeData NoticeOf(const platform::VolumeChange& change);

    // The mount table the monitor reads (tests give a snapshot file); takes effect when the
    // monitor is next made.
    static void SetMountInfoPath(std::string path);
    static const std::string& MountInfoPath();

private:
    TShellCtrlList() = default;
    void registered();
    void unregistered();

    std::vector<TDirTreeView*> trees_;
    std::vector<TDirListView*> lists_;
    std::unique_ptr<platform::VolumeMonitor> monitor_;
};

}  // namespace sorvane::controls
