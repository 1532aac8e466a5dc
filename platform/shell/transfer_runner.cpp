/*
 * Runs a file transfer on a worker thread while the calling thread waits in a nested QEventLoop,
 * and shows a modal progress window once the grace timer runs out before the work ends. The worker
 * reports through Run, which keeps the amounts under a mutex and queues at most one refresh at a
 * time to a QObject on the calling thread. Replace questions travel back to that thread with a
 * blocking queued call. run_ points at the run's stack state only while run() is under way, which
 * is what requestStop() and progressWindow() read. Exceptions from the worker or the asker are
 * kept and rethrown after the worker is joined.
 */
#include "platform/shell/transfer_runner.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/pascal.h"
#include "platform/timing/timer.h"

namespace sorvane::platform {

namespace {

// What the worker has got to; written by the worker, read by the window thread.
struct Progress {
    std::mutex mutex;
    TransferAmount total;
    TransferAmount done;
    std::string current;  // the source under way
};

// The dialog never closes itself: every stop route goes through stop(), and the runner destroys
// the window once the worker has ended.
class ProgressWindow final : public QDialog {
public:
    ProgressWindow(QWidget* owner, TransferKind kind, const std::string& folder, std::function<void()> onStop)
        : kind_(kind), onStop_(std::move(onStop)), owner_(owner) {
        setObjectName(QStringLiteral("transferProgress"));
        setWindowTitle(qs(ansi(kind == TransferKind::Copy   ? "コピー中"
                               : kind == TransferKind::Move ? "移動中"
                               : kind == TransferKind::Link ? "リンクの作成中"
                                                            : "ごみ箱へ移動中")));
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        what_ = new QLabel(this);
        what_->setObjectName(QStringLiteral("what"));
        auto* where =
            new QLabel(qs(ansi("宛先: ") + (kind == TransferKind::Trash ? ansi("ごみ箱") : folder)), this);
        count_ = new QLabel(this);
        count_->setObjectName(QStringLiteral("count"));
        bytes_ = new QLabel(this);
        bytes_->setObjectName(QStringLiteral("bytes"));
        bar_ = new QProgressBar(this);
        // A scale of 1000 steps, matched by the factor in showAmounts.
        bar_->setRange(0, 1000);
        bar_->setTextVisible(false);
        stop_ = new QPushButton(qs(ansi("中止")), this);
        stop_->setObjectName(QStringLiteral("stopButton"));
        connect(stop_, &QPushButton::clicked, this, [this] { stop(); });
        for (QLabel* label : {what_, where})
            label->setTextFormat(Qt::PlainText);
        layout->addWidget(what_);
        layout->addWidget(where);
        layout->addWidget(bar_);
        layout->addWidget(count_);
        layout->addWidget(bytes_);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(stop_);
        layout->addLayout(buttons);
        setMinimumWidth(420);
    }

    // Call on the window thread; the lock is needed because the worker may be writing the amounts
    // at the same moment.
    void showWith(Progress& progress) {
        {
            const std::lock_guard lock(progress.mutex);
            showAmounts(progress.total, progress.done, progress.current);
        }
        // Without a parent: the owner may go while the work runs; the window is only put over it.
        adjustSize();
        // owner_ is a QPointer, so an owner destroyed during the run reads as null and the window
        // is simply left where Qt puts it.
        if (owner_) move(owner_->window()->frameGeometry().center() - rect().center());
        QDialog::show();
    }

    void showAmounts(const TransferAmount& total, const TransferAmount& done, const std::string& current) {
        // After stop() the waiting text it set stays; later refreshes update only the counts and
        // the bar.
        if (!stopping_) {
            const char* doing = kind_ == TransferKind::Copy   ? "' をコピーしています..."
                                : kind_ == TransferKind::Move ? "' を移動しています..."
                                : kind_ == TransferKind::Link ? "' へのリンクを作成しています..."
                                                              : "' をごみ箱へ移動しています...";
            what_->setText(qs("'" + ExtractFileName(current) + ansi(doing)));
        }
        // Done is clamped to total, so done 12 of total 10 shows "10 / 10".
        const std::int64_t files = std::min(done.files, total.files);
        const std::int64_t bytes = std::min(done.bytes, total.bytes);
        count_->setText(
            qs(FormatThousands(files) + " / " + FormatThousands(total.files) + ansi(" 個のファイル")));
        bytes_->setText(qs(FormatKilobytes(bytes) + " / " + FormatKilobytes(total.bytes)));
        // Bytes decide the bar when a byte total is known, else file counts, else it stays empty;
        // 250 of 1000 bytes gives 0.25, so the bar shows 250.
        const double part = total.bytes > 0   ? static_cast<double>(bytes) / static_cast<double>(total.bytes)
                            : total.files > 0 ? static_cast<double>(files) / static_cast<double>(total.files)
                                              : 0.0;
        bar_->setValue(static_cast<int>(part * 1000));
    }

    // Runs its effect once: a second click, Escape or close only returns. onStop_ just raises the
    // flag the worker polls, so the file under way still completes.
    void stop() {
        if (stopping_) return;
        stopping_ = true;
        stop_->setEnabled(false);
        what_->setText(qs(ansi("中止しています。処理中のファイルが終わるまでお待ちください...")));
        onStop_();
    }

protected:
    // Escape and the close box stop the work as 中止 does; the window goes when the work has.
    void reject() override { stop(); }
    void closeEvent(QCloseEvent* event) override {
        // The close is refused so the window stays until run() removes it after the worker ends.
        event->ignore();
        stop();
    }

private:
    TransferKind kind_;
    std::function<void()> onStop_;
    QPointer<QWidget> owner_;
    bool stopping_ = false;
    QLabel* what_;
    QLabel* count_;
    QLabel* bytes_;
    QProgressBar* bar_;
    QPushButton* stop_;
};

}  // namespace

// State of one run shared by both threads; the TransferObserver overrides are called on the worker
// thread.
struct TransferRunner::Run final : TransferObserver {
    Progress amounts;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    // True from posting a refresh until that refresh starts on the window thread.
    std::atomic<bool> refreshPosted{false};
    QObject* context = nullptr;  // lives on the window thread
    std::unique_ptr<ProgressWindow> window;

    void started(const TransferAmount& total) override {
        const std::lock_guard lock(amounts.mutex);
        amounts.total = total;
    }
    void entry(const std::string& source) override {
        {
            const std::lock_guard lock(amounts.mutex);
            amounts.current = source;
        }
        postRefresh();
    }
    void progress(const TransferAmount& done) override {
        {
            const std::lock_guard lock(amounts.mutex);
            amounts.done = done;
        }
        postRefresh();
    }
    // Polled by the worker; set by requestStop() or the window's stop callback.
    bool stopRequested() override { return stop; }

    // One refresh of the window waits at a time, however fast the worker reports.
    void postRefresh() {
        // When a refresh is already queued, this report needs no call of its own: that refresh
        // reads the latest amounts.
        if (refreshPosted.exchange(true)) return;
        QMetaObject::invokeMethod(
            context,
            [this] {
                // Cleared before reading, so a report that lands during this refresh queues a new
                // one instead of being dropped.
                refreshPosted = false;
                // Before the window shows and after it is reset, the amounts keep accumulating
                // with nothing to draw.
                if (!window) return;
                const std::lock_guard lock(amounts.mutex);
                window->showAmounts(amounts.total, amounts.done, amounts.current);
            },
            Qt::QueuedConnection);
    }
};

TransferRunner::TransferRunner(QWidget* owner) : owner_(owner) {}

TransferRunner::~TransferRunner() = default;

// Outside a run this does nothing; inside one it only sets the flag the worker checks through
// stopRequested().
void TransferRunner::requestStop() {
    if (run_ != nullptr) run_->stop = true;
}

QDialog* TransferRunner::progressWindow() const {
    return run_ != nullptr ? run_->window.get() : nullptr;
}

FileOpResult TransferRunner::run(TransferKind kind, const std::vector<std::string>& sources,
                                 const std::string& targetFolder, FileOperation::Asker asker) {
    // Exit code of the first loop when the window has just appeared; it tells run() to enter a
    // second loop that takes input.
    constexpr int kShowWindow = 1;
    // What the caller handed over (a drag's data) may go while the window thread runs its events:
    // the run keeps its own copies, for the worker and the window.
    const std::vector<std::string> ownSources = sources;
    const std::string folder = targetFolder;
    // The run's state lives on this stack frame; Reset clears run_ on every exit, including a
    // rethrow.
    Run state;
    QEventLoop loop;
    QObject context;  // made after the loop, so calls still queued to it go before the loop does
    state.context = &context;
    run_ = &state;
    struct Reset {
        Run*& run;
        ~Reset() { run = nullptr; }
    } reset{run_};

    // A question open when the grace period runs out is answered first: a progress window over
    // its box would take the input the box waits for.
    bool asking = false;
    bool windowDue = false;
    // Called by the grace timer and again after a question is answered; it does nothing once the
    // work is finished or the window exists.
    const auto showWindow = [&] {
        if (state.finished || state.window) return;
        if (asking) {
            windowDue = true;
            return;
        }
        state.window =
            std::make_unique<ProgressWindow>(owner_, kind, folder, [&state] { state.stop = true; });
        state.window->showWith(state.amounts);
        // Ends the first loop, which excludes user input.
        loop.exit(kShowWindow);  // to take input again, for the window's 中止
    };
    std::exception_ptr askerFailure;
    FileOperation::Asker onWindowThread;
    if (asker) {
        // Runs on the worker. BlockingQueuedConnection holds the worker until the asker has run on
        // the window thread, so answer is read only after it has been set.
        onWindowThread = [&](const std::string& target, bool folder) {
            ReplaceAnswer answer = ReplaceAnswer::Cancel;
            QMetaObject::invokeMethod(
                &context,
                [&] {
                    asking = true;
                    try {
                        answer = asker(target, folder);
                    } catch (...) {
                        askerFailure = std::current_exception();
                        answer = ReplaceAnswer::Cancel;
                    }
                    asking = false;
                    // When the grace period ran out during the question, the window appears only
                    // now that the box is gone.
                    if (windowDue) showWindow();
                },
                Qt::BlockingQueuedConnection);
            return answer;
        };
    }

    FileOpResult result;
    std::exception_ptr workerFailure;
    std::thread worker([&] {
        try {
            // With no asker, onWindowThread stays empty and the operation gets an empty Asker.
            FileOperation operation(std::move(onWindowThread));
            operation.setObserver(&state);
            result = operation.transfer(kind, ownSources, folder);
        } catch (...) {
            workerFailure = std::current_exception();
        }
        // Set before the quit is queued, so a grace timeout or the check before the first loop
        // sees the work as done; the quit is queued to context so it runs inside whichever loop is
        // executing.
        state.finished = true;
        QMetaObject::invokeMethod(
            &context, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });

    OneShotTimer grace;
    // The timer takes this thread's timerClock(), so a test clock decides when the window shows.
    grace.start(kGracePeriodMs, showWindow);
    // Until the window shows, input waits: nothing else can be started meanwhile.
    const int code = state.finished ? 0 : loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The second loop accepts input so the stop button works; it ends on the worker's queued quit.
    if (code == kShowWindow && !state.finished) loop.exec();
    // Joined before the window and the shared state go, since the worker's lambda refers to them.
    worker.join();
    state.window.reset();
    // When both failed, the worker's exception is the one thrown.
    if (workerFailure) std::rethrow_exception(workerFailure);
    if (askerFailure) std::rethrow_exception(askerFailure);
    return result;
}

}  // namespace sorvane::platform
