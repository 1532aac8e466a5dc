#pragma once
// Copies, moves, links and throw-aways of the folder controls, run off the window thread. The window thread
// waits in an event loop, so its windows still paint; when the work takes longer than a short
// grace period a progress window shows what is being done, how many files and bytes are through,
// and a 中止 button that stops once the file under way is complete. A question about an entry in
// the way is asked on the window thread while the worker waits for the answer: no box is ever
// shown from the worker.

#include <memory>
#include <string>
#include <vector>

#include "platform/shell/file_operation.h"

class QDialog;
class QWidget;

namespace sorvane::platform {

class TransferRunner final {
public:
    // How long the work may take before the progress window shows (milliseconds), counted on the
    // timer clock of the window thread (platform/timing), which tests replace.
    static constexpr long long kGracePeriodMs = 500;

    // The progress window is placed over `owner` (may be null; it may go while a transfer runs).
    explicit TransferRunner(QWidget* owner = nullptr);
    ~TransferRunner();
    TransferRunner(const TransferRunner&) = delete;
    TransferRunner& operator=(const TransferRunner&) = delete;

    // Runs FileOperation::transfer on a worker thread and answers its result once it is through.
    // `asker` (may be empty: nothing in the way is replaced) runs on this thread. Call it on the
    // thread of the application object, which must exist.
    FileOpResult run(TransferKind kind, const std::vector<std::string>& sources,
                     const std::string& targetFolder, FileOperation::Asker asker);

    // What 中止 does: the transfer stops once the file under way is complete.
    void requestStop();
    // The progress window while it is shown (null before the grace period has run out and after
    // the run).
    QDialog* progressWindow() const;

private:
    struct Run;
    QWidget* owner_;
    Run* run_ = nullptr;  // the run under way
};

}  // namespace sorvane::platform
