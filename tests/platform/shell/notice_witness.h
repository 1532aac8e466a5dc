#pragma once
// Reads the system's change notices in tests whose quiet periods count on a manual clock: the
// notices themselves come from the system through the event loop. The system queues a notice
// before the call that made the change returns, so once a witness that watches everything has
// read it, every other watcher has read its own in the same pass of the loop.
// (Header only: the tests that use it link the shell facility anyway.)

#include <QCoreApplication>
#include <string>
#include <vector>

#include "platform/shell/dir_watcher.h"

namespace sorvane::testing {

// Make it once the manual clock is in place: its own quiet period never runs out unless the clock
// moves.
class NoticeWitness final {
public:
    void watch(const std::vector<std::string>& folders) { watcher_.setFolders(folders); }

    // Runs the event loop until the witness has read a notice and for one pass more, then forgets it.
    void readNotices() {
        while (!watcher_.isPending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        watcher_.cancel();
    }

private:
    static constexpr unsigned kEveryChange =
        platform::notify_filter::FileName | platform::notify_filter::DirName |
        platform::notify_filter::Attributes | platform::notify_filter::Size |
        platform::notify_filter::LastWrite;
    platform::DirWatcher watcher_{kEveryChange, 1, [] {}};
};

}  // namespace sorvane::testing
