#include "platform/settings/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/file_clock.h"
#include "platform/fs/file_identity.h"
#include "platform/fs/files.h"
#include "platform/settings/ini_text.h"
#include "platform/settings/user_config.h"

namespace sorvane::platform {

namespace {

bool exists(const std::string& cp932Path) {
    return fileIdentity(cp932Path).exists;
}

// The reads kept for the process: the files read last.
constexpr std::size_t kSharedReads = 8;

// Holds an exclusive lock on the folder of a file while one writer reads, changes and replaces
// it, so writers in other processes wait instead of working from a copy about to go stale.
// Best effort: without the lock the write still replaces the file atomically.
class FolderLock final {
public:
    explicit FolderLock(const std::string& cp932File) {
        const std::string folder = toUtf8(ExtractFileDir(cp932File));
        fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// The file's bytes; nothing for a missing file. Other read errors throw.
std::optional<std::string> readExisting(const std::string& cp932Path) {
    try {
        return readIniBytes(cp932Path);
    } catch (const IoError& e) {
        if (e.errnoValue() == ENOENT) return std::nullopt;
        throw;
    }
}

bool isPermissionError(int error) noexcept {
    return error == EACCES || error == EPERM || error == EROFS;
}

}  // namespace

std::string readIniBytes(std::string_view cp932Path) {
    std::string bytes;
    try {
        bytes = readFileBytes(cp932Path, kMaxIniBytes);
    } catch (const IoError& e) {
        const int error = e.errnoValue();
        if (error != EFBIG) throw ioFailure(Failure::ReadIni, cp932Path, error);
        const std::optional<FileInfo> info = fileInfo(cp932Path);
        const std::uint64_t size = info ? static_cast<std::uint64_t>(info->size) : kMaxIniBytes + 1;
        throw ioFailure(Failure::ReadIni, cp932Path, error, tooLargeReason(size, kMaxIniBytes));
    }
    if (bytes.find('\0') != std::string::npos)
        throw ioFailure(Failure::ReadIni, cp932Path, EILSEQ, notTextReason());
    return bytes;
}

std::string perUserCopyMessage(std::string_view cp932Path, std::string_view cp932Copy) {
    return ansi("設定ファイルに書き込めないため、設定を本人用の写しに保存しました。") + "\r\n" +
           ansi("設定ファイル: ") + std::string(cp932Path) + "\r\n" + ansi("写し: ") +
           std::string(cp932Copy) + "\r\n" +
           ansi("これからはこの写しを読みます。元の設定ファイルに戻すには、写しを削除してください。");
}

struct IniFile::Snapshot {
    std::string source;
    FileIdentity identity;
    timespec readStart{};  // when the read began, by the clock files are stamped with
    IniText text;
    std::optional<IoError> failure;  // why the file that is there could not be read

    // The file had not changed in the tick in which it was read, so any later change moves its
    // change time (which the system sets to the time of every change; a program cannot set it
    // back): this read stands for the file as long as its identity stays.
    bool standsFor(const FileIdentity& now) const noexcept {
        return identity.unchanged(now) && earlier(identity.changed, readStart);
    }
};

std::shared_ptr<const IniFile::Snapshot> IniFile::sharedSnapshot(const std::string& cp932Source) {
    static std::mutex mutex;
    static std::vector<std::shared_ptr<const Snapshot>> kept;  // the one used last first

    const timespec readStart = fileClockNow();
    const FileIdentity identity = fileIdentity(cp932Source);
    {
        const std::lock_guard lock(mutex);
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if ((*it)->source != cp932Source || !(*it)->standsFor(identity)) continue;
            std::rotate(kept.begin(), it, it + 1);
            return kept.front();
        }
    }

    auto fresh = std::make_shared<Snapshot>();
    fresh->source = cp932Source;
    fresh->identity = identity;
    fresh->readStart = readStart;
    // Nothing to read: asking again costs no more than looking a kept read up. The failure is
    // made when it is asked for (a missing file's keys are read far more often).
    if (!identity.exists) return fresh;
    try {
        fresh->text = IniText(readIniBytes(cp932Source));
    } catch (const IoError& e) {
        // Every value gives its default; the failure is kept for the program to tell.
        fresh->failure = e;
    }
    const std::lock_guard lock(mutex);
    std::erase_if(kept, [&](const auto& snapshot) { return snapshot->source == cp932Source; });
    kept.insert(kept.begin(), std::move(fresh));
    if (kept.size() > kSharedReads) kept.pop_back();
    return kept.front();
}

struct IniFile::Batch {
    std::vector<Edit> edits;
    // The file's text with the edits so far: made when something is read during the batch, then
    // kept up to date (a cache, so reads stay const).
    std::optional<IniText> view;
};

IniFile::IniFile(std::string_view cp932Path, Fallback fallback)
    : path_(ExpandFileName(cp932Path)),
      fallbackPath_(settings_detail::userConfigFolder() + "/ini-fallback" + path_),
      fallback_(fallback) {}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

const IniText& IniFile::current() const {
    if (!batch_ || batch_->edits.empty()) return fileText();
    if (!batch_->view) {
        IniText view = fileText();
        for (const Edit& edit : batch_->edits)
            edit(view);
        batch_->view = std::move(view);
    }
    return *batch_->view;
}

std::string IniFile::sourcePath() const {
    return fallback_ == Fallback::PerUser && exists(fallbackPath_) ? fallbackPath_ : path_;
}

const IniFile::Snapshot& IniFile::snapshot() const {
    snapshot_ = sharedSnapshot(sourcePath());
    return *snapshot_;
}

const IniText& IniFile::fileText() const {
    return snapshot().text;
}

std::optional<IoError> IniFile::readFailure() const {
    const Snapshot& read = snapshot();
    if (!read.identity.exists) return ioFailure(Failure::ReadIni, read.source, read.identity.error);
    return read.failure;
}

void IniFile::change(Edit edit) {
    if (!batch_) {
        writeNow(edit);
        return;
    }
    // A name the format cannot hold is refused now, where it is written, not when the batch ends.
    IniText probe;
    edit(probe);
    if (batch_->view) edit(*batch_->view);
    batch_->edits.push_back(std::move(edit));
}

void IniFile::writeBatch(const std::function<void()>& writes) {
    if (batch_) {  // inside a batch: joins it
        writes();
        return;
    }
    batch_ = std::make_unique<Batch>();
    std::vector<Edit> edits;
    try {
        writes();
        edits = std::move(batch_->edits);
    } catch (...) {
        batch_.reset();
        throw;
    }
    batch_.reset();
    if (edits.empty()) return;
    writeNow([&edits](IniText& text) {
        for (const Edit& edit : edits)
            edit(text);
    });
}

void IniFile::writeNow(const Edit& edit) {
    // Reads `target` afresh under the folder lock, applies the edit and replaces the file. A file
    // that does not exist yet starts from `base` (the original's content for a per-user copy).
    auto applyTo = [&](const std::string& target, const std::optional<std::string>& base) {
        FolderLock lock(target);
        std::optional<std::string> before = readExisting(target);
        const bool existed = before.has_value();
        if (!before) before = base;
        IniText text(std::move(before).value_or(std::string()));
        edit(text);
        if (existed && !text.edited()) return;
        if (!existed && !base && text.bytes().empty()) return;  // nothing to keep, nothing made
        // A file without write permission is read-only: it is not replaced behind its back.
        if (existed && ::access(toUtf8(target).c_str(), W_OK) != 0)
            throw ioFailure(Failure::SaveFile, target, EACCES);
        replaceFileAtomically(target, text.bytes());
    };

    snapshot_.reset();
    if (fallback_ == Fallback::PerUser && exists(fallbackPath_)) {
        applyTo(fallbackPath_, std::nullopt);
        return;
    }
    try {
        applyTo(path_, std::nullopt);
    } catch (const IoError& e) {
        if (fallback_ != Fallback::PerUser || !isPermissionError(e.errnoValue())) throw;
        // The folder (or the file) may not be written, or the file not read, by us: keep the
        // settings per user, starting from what could be read.
        std::optional<std::string> original;
        try {
            original = readExisting(path_);
        } catch (const IoError&) {
            // Unreadable: the copy starts empty, as every read of the file gave the defaults.
        }
        settings_detail::makeFolderFor(fallbackPath_);
        applyTo(fallbackPath_, original.value_or(std::string()));
        notifyUser(perUserCopyMessage(path_, fallbackPath_));
    }
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    if (std::optional<std::string> value = current().value(section, key)) return *std::move(value);
    return std::string(defaultValue);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int defaultValue) const {
    const std::optional<std::string> value = current().value(section, key);
    if (!value) return defaultValue;
    return iniInteger(*value).value_or(defaultValue);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::sectionExists(std::string_view section) const {
    return current().hasSection(section);
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    return current().hasKey(section, key);
}

std::vector<std::string> IniFile::readSections() const {
    return current().sections();
}

std::vector<std::string> IniFile::readSection(std::string_view section) const {
    return current().keys(section);
}

std::vector<std::string> IniFile::readSectionValues(std::string_view section) const {
    return current().keyValueLines(section);
}

// The edits own their names and values: a batch applies them after the call.
void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    change([section = std::string(section), key = std::string(key),
            value = std::string(value)](IniText& text) { text.set(section, key, value); });
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, IntToStr(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::eraseSection(std::string_view section) {
    change([section = std::string(section)](IniText& text) { text.removeSection(section); });
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    change([section = std::string(section), key = std::string(key)](IniText& text) {
        text.removeKey(section, key);
    });
}

}  // namespace sorvane::platform
