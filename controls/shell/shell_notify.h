#pragma once
// The change watchers of the folder controls. They report on the window thread, each after its
// quiet period: folder changes 1500 ms after the last one, file changes 2000 ms, device notices
// 1000 ms. Stop() ends a watcher for good: it makes no callback after it.
//
// TShDirWatcher watches the folders it is given (each alone: the folder tree hands over the folders
// of its loaded nodes) and carries device notices back to its owner; TShFilesWatcher watches one
// folder for one kind of change.

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/package_export.h"
#include "controls/shell/shell_id_func.h"
#include "platform/shell/dir_watcher.h"
#include "platform/timing/timer.h"

namespace sorvane::controls {

inline constexpr unsigned FILE_NOTIFY_CHANGE_FILE_NAME = platform::notify_filter::FileName;
inline constexpr unsigned FILE_NOTIFY_CHANGE_DIR_NAME = platform::notify_filter::DirName;
inline constexpr unsigned FILE_NOTIFY_CHANGE_ATTRIBUTES = platform::notify_filter::Attributes;
inline constexpr unsigned FILE_NOTIFY_CHANGE_SIZE = platform::notify_filter::Size;
inline constexpr unsigned FILE_NOTIFY_CHANGE_LAST_WRITE = platform::notify_filter::LastWrite;

inline constexpr int DBT_DEVICEARRIVAL = 0x8000;
inline constexpr int DBT_DEVICEREMOVECOMPLETE = 0x8004;

// One device notice for a folder tree: a volume with media (Kind 1) or a network mount (Kind 2).
struct TDeviceChangeData {
    std::string Text;  // arrival: "Label (mount point)"; removal: " (mount point)"; network: ""
    int Event = DBT_DEVICEARRIVAL;
    std::uint16_t Kind = 1;
    PItemIDList IDList;  // the volume's absolute list; none for network notices
};

inline constexpr long long kDirQuietMs = 1500;
inline constexpr long long kFilesQuietMs = 2000;
inline constexpr long long kDeviceQuietMs = 1000;

class SORVANE_CONTROLS_EXPORT TShDirWatcher final {
public:
    using TDirChangeEvent = std::function<void(TShDirWatcher* Sender)>;
    using TDeviceChangeEvent =
        std::function<void(TShDirWatcher* Sender, std::unique_ptr<TDeviceChangeData> Data)>;

    // `directories` may be null. Each non-empty entry is made to end in "/".
    TShDirWatcher(const std::vector<std::string>* directories, unsigned notifyFilter,
                  TDeviceChangeEvent onDevice, TDirChangeEvent onDirectory);
    ~TShDirWatcher();
    TShDirWatcher(const TShDirWatcher&) = delete;
    TShDirWatcher& operator=(const TShDirWatcher&) = delete;

    // Watches these folders instead (null: none). A list equal to the current one (as a set)
    // changes nothing; a folder that cannot be watched is left out of Directories().
    void SetDirectories(const std::vector<std::string>* directories);
    const std::vector<std::string>& Directories() const noexcept { return directories_; }

    // Keeps the notice and reports it after the device quiet period (each further notice starts
    // the period again; every notice kept is delivered, in order). Dropped without a device callback.
    void DeviceChanged(std::unique_ptr<TDeviceChangeData> data);

    // Clears both callbacks and ends watching. Nothing is reported after it.
    void Stop();
    bool Stopped() const noexcept { return stopped_; }

    // Called once when the watcher ends without Stop(): inotify could not be had. Runs from the
    // event loop, so the owner can still set it after construction.
    std::function<void()> OnTerminate;

    // Quiet periods in milliseconds (tests shorten them).
    void SetQuietPeriods(long long directoryMs, long long deviceMs);

private:
    void DoDirChange();
    void DoDeviceChange();

    std::vector<std::string> directories_;
    std::deque<std::unique_ptr<TDeviceChangeData>> pending_;
    TDeviceChangeEvent onDevice_;
    TDirChangeEvent onDirectory_;
    platform::DirWatcher watcher_;
    platform::QuietPeriodTimer deviceQuiet_;
    QObject guard_;
    bool stopped_ = false;
};

class SORVANE_CONTROLS_EXPORT TShFilesWatcher final {
public:
    using TFilesChangeEvent = std::function<void(TShFilesWatcher* Sender, const std::string& Path)>;

    // An empty path watches nothing until SetPath gives one.
    TShFilesWatcher(std::string path, unsigned notifyFilter, TFilesChangeEvent onChange);
    ~TShFilesWatcher();
    TShFilesWatcher(const TShFilesWatcher&) = delete;
    TShFilesWatcher& operator=(const TShFilesWatcher&) = delete;

    // Nothing happens for the same path (exact comparison); "" stops watching.
    void SetPath(const std::string& path);
    const std::string& GetPath() const noexcept { return path_; }
    void Stop();
    bool Stopped() const noexcept { return stopped_; }
    // True when the path is being watched.
    bool Watching() const { return !watcher_.folders().empty(); }

    std::function<void()> OnTerminate;
    void SetQuietPeriod(long long milliseconds) { watcher_.setQuietPeriod(milliseconds); }

private:
    void DoChange();

    std::string path_;
    TFilesChangeEvent onChange_;
    platform::DirWatcher watcher_;
    QObject guard_;
    bool stopped_ = false;
};

}  // namespace sorvane::controls
