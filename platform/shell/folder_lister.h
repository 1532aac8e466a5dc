#pragma once
// Listings of folders off the window thread. A folder on a share that does not answer may hold
// its listing as long as it likes: the window thread waits for the answer only a short grace
// period and goes on without it; the answer is handed over on the window thread when it comes.
// A listing of a folder that is still under way is joined, not started again, so a share that
// never answers holds one thread per folder asked for, however often it is asked.

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/shell_namespace.h"

namespace sorvane::platform {

class FolderLister final : public QObject {
public:
    struct Request {
        ItemPath folder;
        unsigned flags = shcontf::Folders;  // shcontf bits
        std::uint32_t mask = 0;             // attribute bits wanted of each child
        int sortColumn = 0;                 // compareItemInfos column; -1 leaves the listing unsorted
    };
    using Result = std::optional<std::vector<ShellItemInfo>>;
    using Done = std::function<void(const Result&)>;

    explicit FolderLister(QObject* parent = nullptr);
    // Answers still to come are dropped.
    ~FolderLister() override;

    // Lists `request.folder` of `space` on a worker thread. When the answer comes within the grace
    // period, `done` has run when this returns and the answer is true. Otherwise `done` runs later,
    // on this object's thread, and the answer is false; a listing of the same request already under
    // way is joined without waiting. `done` never runs once the lister is gone.
    bool list(ShellNamespace& space, const Request& request, Done done);

    // Whether list() waits the grace period for an answer (the default). A window that paints first
    // turns it off for its start-up: every answer then comes later, on this object's thread.
    void setWaiting(bool waits) noexcept { waits_ = waits; }

    // Listings asked for and not answered yet.
    int pending() const noexcept { return static_cast<int>(jobs_.size()); }
    bool isPending(const ItemPath& folder) const;

    // How long the window thread waits for an answer (milliseconds, default 200). Tests set 0 to
    // have every listing answered later.
    static void setGracePeriod(long long milliseconds);
    static long long gracePeriod();

private:
    struct Job;
    struct Token;
    void deliver(const std::shared_ptr<Job>& job);

    std::map<std::string, std::shared_ptr<Job>> jobs_;
    std::shared_ptr<Token> token_;
    bool waits_ = true;
};

}  // namespace sorvane::platform
