/*
 * Keeps the last parsed mount table and, when the notifier on the mountinfo descriptor fires,
 * reads it again, compares it with the kept table and hands any differences to the handler on the
 * window thread. diffMounts pairs entries by mount point only.
 */
#include "platform/shell/volume_monitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>

namespace sorvane::platform {

// Entries are paired by linear search on mount point: an entry gone from the table, or one that
// differs, is a removal; an entry new to the table, or one that differs, is an arrival. A device
// change at "/mnt/a" yields the old entry as a removal, then the new one as an arrival.
std::vector<VolumeChange> diffMounts(const std::vector<MountEntry>& before,
                                     const std::vector<MountEntry>& after) {
    const auto find = [](const std::vector<MountEntry>& list, const std::string& point) -> const MountEntry* {
        for (const MountEntry& m : list) {
            if (m.mountPoint == point) return &m;
        }
        return nullptr;
    };
    std::vector<VolumeChange> changes;
    for (const MountEntry& m : before) {
        const MountEntry* now = find(after, m.mountPoint);
        if (now == nullptr || !(*now == m)) changes.push_back({m, false});
    }
    for (const MountEntry& m : after) {
        const MountEntry* was = find(before, m.mountPoint);
        if (was == nullptr || !(*was == m)) changes.push_back({m, true});
    }
    return changes;
}

VolumeMonitor::VolumeMonitor(Handler onChange, std::string mountInfoPath)
    : onChange_(std::move(onChange)), path_(std::move(mountInfoPath)) {
    // If the open fails, readTable returns empty text, the table stays empty and no notifier is
    // made.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    volumes_ = parseMountInfo(readTable());
    if (fd_ < 0) return;
    // The Exception type is the one that reports POLLPRI.
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Exception);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { recheck(); });
}

VolumeMonitor::~VolumeMonitor() {
    // The notifier goes first so it never watches a closed descriptor.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

std::string VolumeMonitor::readTable() {
    // Reading through the watched descriptor from its start also clears the kernel's mark.
    std::string text;
    if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) < 0) return text;
    char buffer[8192];
    // A mount table of thousands of mounts is some hundred kilobytes: more is not read.
    constexpr std::size_t kLongestTable = 4u << 20;
    while (text.size() < kLongestTable) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

void VolumeMonitor::recheck() {
    auto now = parseMountInfo(readTable());
    auto changes = diffMounts(volumes_, now);
    volumes_ = std::move(now);
    // The kept table is replaced even when there is no handler to call.
    if (!changes.empty() && onChange_) onChange_(changes);
}

}  // namespace sorvane::platform
