/*
 * Implements the two change watchers over platform::DirWatcher. The platform watcher and
 * deviceQuiet_ call DoDirChange, DoDeviceChange or DoChange when their quiet period ends. Those
 * methods copy the owner's handler before calling it, because Stop() clears the member and would
 * otherwise destroy the function while it runs. stopped_ is set only by Stop() and gates every
 * setter and every delivery.
 */
#include "controls/shell/shell_notify.h"

#include <QTimer>
#include <algorithm>
#include <set>

#include "controls/shell/shell_utils.h"

namespace sorvane::controls {

namespace {

// Turns the possibly null list into a sorted list with no empty entries or duplicates, each ending
// in the delimiter, so SetDirectories can compare it with directories_ as a set. For example,
// {"/b", "/a/", "/a"} becomes {"/a/", "/b/"}.
std::vector<std::string> normalisedList(const std::vector<std::string>* directories) {
    std::set<std::string> set;
    if (directories != nullptr) {
        for (const std::string& d : *directories) {
            if (!d.empty()) set.insert(AddBackSlash(d));
        }
    }
    return {set.begin(), set.end()};
}

// Posts OnTerminate with zero delay and ties it to guard_, so the call is dropped if the watcher
// is destroyed first. The callback is read through the pointer only when the call runs, so an
// OnTerminate set after the constructor, or cleared by Stop(), is the one that counts.
void reportEnd(QObject& guard, std::function<void()>* onTerminate) {
    QTimer::singleShot(0, &guard, [onTerminate] {
        if (*onTerminate) (*onTerminate)();
    });
}

}  // namespace

// --- TShDirWatcher ------------------------------------------------------------------------------

TShDirWatcher::TShDirWatcher(const std::vector<std::string>* directories, unsigned notifyFilter,
                             TDeviceChangeEvent onDevice, TDirChangeEvent onDirectory)
    : onDevice_(std::move(onDevice)),
      onDirectory_(std::move(onDirectory)),
      watcher_(notifyFilter, kDirQuietMs, [this] { DoDirChange(); }),
      deviceQuiet_(kDeviceQuietMs, [this] { DoDeviceChange(); }) {
    if (!watcher_.isValid()) reportEnd(guard_, &OnTerminate);
    SetDirectories(directories);
}

TShDirWatcher::~TShDirWatcher() = default;

void TShDirWatcher::SetQuietPeriods(long long directoryMs, long long deviceMs) {
    watcher_.setQuietPeriod(directoryMs);
    deviceQuiet_.setQuietPeriod(deviceMs);
}

void TShDirWatcher::SetDirectories(const std::vector<std::string>* directories) {
    if (stopped_) return;
    std::vector<std::string> wanted = normalisedList(directories);
    if (wanted == directories_) return;
    // Folders the watcher skipped are kept out of directories_. A later call with the same list
    // then differs from directories_ and tries them again.
    const std::vector<std::string> skipped = watcher_.setFolders(wanted);
    for (const std::string& s : skipped)
        wanted.erase(std::remove(wanted.begin(), wanted.end(), s), wanted.end());
    directories_ = std::move(wanted);
}

void TShDirWatcher::DeviceChanged(std::unique_ptr<TDeviceChangeData> data) {
    if (stopped_ || !onDevice_ || !data) return;
    pending_.push_back(std::move(data));
    deviceQuiet_.poke();
}

// The handlers are cleared first, and DoDirChange and DoDeviceChange also check stopped_, so a
// timer that still fires finds nothing to deliver. setFolders with an empty list drops every
// watch.
void TShDirWatcher::Stop() {
    stopped_ = true;
    onDevice_ = nullptr;
    onDirectory_ = nullptr;
    OnTerminate = nullptr;
    pending_.clear();
    deviceQuiet_.cancel();
    watcher_.cancel();
    watcher_.setFolders({});
    directories_.clear();
}

void TShDirWatcher::DoDirChange() {
    if (!stopped_ && onDirectory_) {
        auto handler = onDirectory_;  // the handler may stop the watcher
        handler(this);
    }
}

void TShDirWatcher::DoDeviceChange() {
    // The conditions are checked again on each turn, because a handler may call Stop(), which also
    // empties pending_.
    while (!stopped_ && !pending_.empty() && onDevice_) {
        std::unique_ptr<TDeviceChangeData> data = std::move(pending_.front());
        pending_.pop_front();
        auto handler = onDevice_;
        handler(this, std::move(data));
    }
}

// --- TShFilesWatcher ----------------------------------------------------------------------------

TShFilesWatcher::TShFilesWatcher(std::string path, unsigned notifyFilter, TFilesChangeEvent onChange)
    : onChange_(std::move(onChange)), watcher_(notifyFilter, kFilesQuietMs, [this] { DoChange(); }) {
    if (!watcher_.isValid()) reportEnd(guard_, &OnTerminate);
    SetPath(path);
}

TShFilesWatcher::~TShFilesWatcher() = default;

void TShFilesWatcher::SetPath(const std::string& path) {
    // Returns early for the same path only when there is nothing to redo: the path is empty, or it
    // is still watched. The same path whose watch was lost is set again.
    if (stopped_ || (path == path_ && (path.empty() || Watching()))) return;
    path_ = path;
    watcher_.cancel();
    watcher_.setFolders(path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path});
}

void TShFilesWatcher::Stop() {
    stopped_ = true;
    onChange_ = nullptr;
    OnTerminate = nullptr;
    watcher_.cancel();
    watcher_.setFolders({});
}

void TShFilesWatcher::DoChange() {
    if (stopped_) return;
    // A folder that went and came back is watched again.
    if (!path_.empty()) watcher_.setFolders({path_});
    if (onChange_) {
        auto handler = onChange_;
        handler(this, path_);
    }
}

}  // namespace sorvane::controls
