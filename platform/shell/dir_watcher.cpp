/*
 * Keeps one inotify descriptor whose watches follow the folder list last given to setFolders. A
 * socket notifier calls readEvents when the descriptor has data. readEvents drains every pending
 * event, keeps only the kinds the filter asks for, and pokes the quiet-period timer at most once
 * per call; the timer reports after the quiet period. watches_ holds folder and watch-descriptor
 * pairs, sorted, and loses an entry when the kernel says its watch is gone.
 */
#include "platform/shell/dir_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cstring>
#include <set>

#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

constexpr std::uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

std::uint32_t watchMask(unsigned filter) noexcept {
    // The folder itself being deleted or moved is watched whatever the filter says. IN_ONLYDIR
    // makes adding a watch fail for a path that is no folder, so that path is returned as skipped.
    std::uint32_t mask = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (filter & (notify_filter::FileName | notify_filter::DirName)) mask |= kNameEvents;
    if (filter & notify_filter::Attributes) mask |= IN_ATTRIB;
    if (filter & (notify_filter::Size | notify_filter::LastWrite)) mask |= IN_MODIFY | IN_CLOSE_WRITE;
    return mask;
}

}  // namespace

DirWatcher::DirWatcher(unsigned filter, long long quietMilliseconds, std::function<void()> onQuiet)
    : filter_(filter), quiet_(quietMilliseconds, std::move(onQuiet)) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Without inotify no notifier is made, and setFolders returns every folder as skipped.
    if (fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

DirWatcher::~DirWatcher() {
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);  // closing drops every watch
}

std::vector<std::string> DirWatcher::setFolders(const std::vector<std::string>& cp932Folders) {
    std::set<std::string> wanted(cp932Folders.begin(), cp932Folders.end());
    wanted.erase(std::string());
    std::vector<std::string> skipped;
    if (fd_ < 0) return {wanted.begin(), wanted.end()};
    std::vector<std::pair<std::string, int>> kept;
    std::vector<int> dropped;
    for (const auto& [folder, wd] : watches_) {
        // A folder already watched keeps its descriptor and leaves `wanted`, so only new folders
        // are added below.
        if (wanted.erase(folder) > 0) {
            kept.emplace_back(folder, wd);
        } else {
            dropped.push_back(wd);
        }
    }
    for (const std::string& folder : wanted) {
        const int wd = ::inotify_add_watch(fd_, toUtf8(folder).c_str(), watchMask(filter_));
        if (wd < 0) {
            skipped.push_back(folder);
        } else {
            kept.emplace_back(folder, wd);
        }
    }
    // Two paths of one folder share a descriptor: drop it only when no path kept uses it.
    for (const int wd : dropped) {
        if (std::none_of(kept.begin(), kept.end(), [wd](const auto& w) { return w.second == wd; })) {
            ::inotify_rm_watch(fd_, wd);
        }
    }
    // Sorted so folders() returns the folders in order.
    std::sort(kept.begin(), kept.end());
    watches_ = std::move(kept);
    return skipped;
}

std::vector<std::string> DirWatcher::folders() const {
    std::vector<std::string> out;
    for (const auto& [folder, wd] : watches_)
        out.push_back(folder);
    return out;
}

bool DirWatcher::relevant(std::uint32_t mask) const noexcept {
    // An overflow means events were lost, so it counts as a change. The folder going away always
    // counts.
    if (mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF)) return true;
    if (mask & kNameEvents) {
        return (mask & IN_ISDIR) ? (filter_ & notify_filter::DirName) != 0
                                 : (filter_ & notify_filter::FileName) != 0;
    }
    if (mask & IN_ATTRIB) return (filter_ & notify_filter::Attributes) != 0;
    // Content writes count only for files. Whether these events arrive at all was settled by
    // watchMask.
    if (mask & (IN_MODIFY | IN_CLOSE_WRITE)) return (mask & IN_ISDIR) == 0;
    return false;
}

void DirWatcher::readEvents() {
    alignas(inotify_event) char buffer[8192];
    bool changed = false;
    for (;;) {
        // The descriptor is nonblocking, so read fails once the queue is empty and the loop ends.
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            if (relevant(event.mask)) changed = true;
            if (event.mask & IN_IGNORED) {
                // The folder went away: forget its descriptor so it is added again when handed over.
                watches_.erase(std::remove_if(watches_.begin(), watches_.end(),
                                              [&](const auto& w) { return w.second == event.wd; }),
                               watches_.end());
            }
            // Each record is a header followed by event.len name bytes; the next record starts
            // after them.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
    if (changed) quiet_.poke();
}

}  // namespace sorvane::platform
