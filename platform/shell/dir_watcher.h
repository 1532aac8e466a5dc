#pragma once
// Watches folders for changes with inotify, read on the window thread, and reports once a quiet
// period has passed since the last change. Each folder is watched alone, not with its subfolders
// (inotify is not recursive): the owner hands over the folders it shows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/timing/timer.h"

class QSocketNotifier;

namespace sorvane::platform {

// Change kinds, with their Windows values.
namespace notify_filter {
inline constexpr unsigned FileName = 0x01;
inline constexpr unsigned DirName = 0x02;
inline constexpr unsigned Attributes = 0x04;
inline constexpr unsigned Size = 0x08;
inline constexpr unsigned LastWrite = 0x10;
}  // namespace notify_filter

class DirWatcher final {
public:
    // `filter`: notify_filter bits. `onQuiet` runs on the thread that made the watcher, once
    // `quietMilliseconds` have passed without a further change of a kind the filter names.
    DirWatcher(unsigned filter, long long quietMilliseconds, std::function<void()> onQuiet);
    ~DirWatcher();
    DirWatcher(const DirWatcher&) = delete;
    DirWatcher& operator=(const DirWatcher&) = delete;

    // False when inotify could not be opened: nothing is ever reported.
    bool isValid() const noexcept { return fd_ >= 0; }

    // Watches exactly these folders (code page 932; order and duplicates do not matter). A
    // folder that cannot be watched (missing, no folder, no permission) is skipped; the folders
    // skipped are returned.
    std::vector<std::string> setFolders(const std::vector<std::string>& cp932Folders);
    // The folders being watched, sorted.
    std::vector<std::string> folders() const;

    void setQuietPeriod(long long milliseconds) { quiet_.setQuietPeriod(milliseconds); }
    void setOnQuiet(std::function<void()> handler) { quiet_.setOnQuiet(std::move(handler)); }
    // A change seen and not yet reported.
    bool isPending() const noexcept { return quiet_.isPending(); }
    // Drops a change not yet reported.
    void cancel() { quiet_.cancel(); }

private:
    void readEvents();
    bool relevant(std::uint32_t mask) const noexcept;

    unsigned filter_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::pair<std::string, int>> watches_;  // folder, watch descriptor
    QuietPeriodTimer quiet_;
};

}  // namespace sorvane::platform
