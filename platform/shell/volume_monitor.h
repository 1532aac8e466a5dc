#pragma once
// Follows the mount table: volumes that arrive and go, local or network, reported on the window
// thread. The kernel marks /proc/self/mountinfo as changed (POLLPRI) at every mount and unmount.
// Only the table is read: no mount point is asked, so a mount that stops answering holds nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/mount_table.h"

class QSocketNotifier;

namespace sorvane::platform {

struct VolumeChange {
    MountEntry mount;
    bool arrived = false;  // false: removed
    bool operator==(const VolumeChange&) const = default;
};

// What changed from one table to the next: removals first, then arrivals, each by mount point. A
// mount point whose device or type changed counts as a removal and an arrival.
std::vector<VolumeChange> diffMounts(const std::vector<MountEntry>& before,
                                     const std::vector<MountEntry>& after);

class VolumeMonitor final {
public:
    using Handler = std::function<void(const std::vector<VolumeChange>&)>;

    explicit VolumeMonitor(Handler onChange, std::string mountInfoPath = "/proc/self/mountinfo");
    ~VolumeMonitor();
    VolumeMonitor(const VolumeMonitor&) = delete;
    VolumeMonitor& operator=(const VolumeMonitor&) = delete;

    const std::vector<MountEntry>& volumes() const noexcept { return volumes_; }
    // Reads the table again and reports what changed (the notifier calls it; tests call it after
    // changing a snapshot file).
    void recheck();

private:
    std::string readTable();

    Handler onChange_;
    std::string path_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<MountEntry> volumes_;
};

}  // namespace sorvane::platform
