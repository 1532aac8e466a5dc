#pragma once
// An ini file read and written with the private-profile rules (ini_text.h).
//
// - The path is code page 932. A relative path (a bare file name too) is resolved against the
//   current folder when the object is made; path() gives the absolute form.
// - A missing file, section or key gives the default; so does a file that cannot be read as an
//   ini file (readIniBytes: a folder, a pipe or device, no permission, larger than kMaxIniBytes,
//   not text). readFailure() tells why, for the program to name the file to the user.
// - Every read sees the file as it is now. The text read is shared by every IniFile of the
//   process: a file is read again only when its identity (inode, size, time stamps) changed, or
//   when it had changed within the clock tick before it was read (a change in the same tick
//   could keep the time stamp), so an unchanged file is read once however many objects read it.
// - Every write reads the file afresh under a lock on its folder, changes only what it was asked
//   to and replaces the file atomically (a temporary file beside it, then a rename; the mode is
//   kept). Several programs can share a file: a write never puts back other sections from a stale
//   copy. A write that fails throws IoError and leaves the old file whole; so does a write to a
//   file that cannot be read as an ini file (never replaced by what little could be read of it).
//   A file without write permission for us counts as read-only and is not replaced.
// - Several writes made inside writeBatch() reach the file in one write: a save of many keys
//   reads, changes and replaces the file once, however large it is.
//
// Folders we may not write (a program folder installed read-only): with the default
// Fallback::PerUser, a write refused for want of permission (folder or file, or a file we may not
// read) goes to a per-user copy, $XDG_CONFIG_HOME/sorvane/ini-fallback/<absolute path of the file>
// ($XDG_CONFIG_HOME defaults to ~/.config), which starts from the file's content (empty when it
// cannot be read). Making the copy tells the user once (notifyUser: where it is, that it is read
// from then on, and that removing it goes back to the file). Once that copy exists, reads and
// writes of the file use it. Fallback::None makes such a write throw IoError.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/errors.h"

namespace sorvane::platform {

class IniText;

// The largest ini file read: a larger one is refused before a byte of it is read.
inline constexpr std::uint64_t kMaxIniBytes = 64ull * 1024 * 1024;

// The bytes of an ini file, as every read and write of one takes them: a regular file (a folder,
// pipe or device is refused without opening it for long or blocking on it) of at most
// kMaxIniBytes (checked before anything is read), holding text. Text here means no NUL byte:
// code page 932 text (with or without a UTF-8 byte-order mark) never holds one, while a UTF-16
// file or a binary file does. Throws IoError naming the file as a settings file
// ("設定ファイル「x」を読めません。") with the reason; errnoValue() is ENOENT for a missing file,
// EFBIG for one too large (the reason gives its size and the bound), EILSEQ for one that is not
// text.
std::string readIniBytes(std::string_view cp932Path);

// The notice given when a per-user copy of `cp932Path` is made at `cp932Copy` (code page 932).
std::string perUserCopyMessage(std::string_view cp932Path, std::string_view cp932Copy);

class IniFile final {
public:
    enum class Fallback { PerUser, None };

    explicit IniFile(std::string_view cp932Path, Fallback fallback = Fallback::PerUser);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;

    // Absolute code page 932 path of the file.
    const std::string& path() const noexcept { return path_; }
    // The per-user copy that is or would be used for this file (code page 932).
    const std::string& fallbackPath() const noexcept { return fallbackPath_; }
    // The file reads see: the per-user copy when it exists, else the file itself.
    std::string sourcePath() const;
    // Why the file reads see cannot be read as an ini file (readIniBytes's error, naming that
    // file); nothing when it can. A missing file is a failure (ENOENT) here, though its keys read
    // as their defaults like those of any other file that cannot be read.
    std::optional<IoError> readFailure() const;

    // --- reading (never throw for a missing or unreadable file) ---------------------------
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Decimal or "$"/"0x" hexadecimal; the default for text that is not a number.
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // A number other than 0 is true, 0 false; the default for text that is not a number.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;
    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> readSections() const;
    std::vector<std::string> readSection(std::string_view section) const;        // key names
    std::vector<std::string> readSectionValues(std::string_view section) const;  // "key=value"

    // --- writing (throw IoError on failure) ----------------------------------------------
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"
    void eraseSection(std::string_view section);
    void deleteKey(std::string_view section, std::string_view key);

    // Runs `writes`, in which the writes above made on this object are only noted (a name the
    // format cannot hold still throws at once), then makes them all in one write of the file, as
    // one write is made (read afresh under the lock, changed, replaced atomically, to the per-user
    // copy when need be). Reads inside `writes` see the writes noted so far. When `writes` throws,
    // nothing is written and the exception goes on. A batch inside a batch joins it.
    void writeBatch(const std::function<void()>& writes);

private:
    // One read of a file, shared by the IniFile objects of the process.
    struct Snapshot;
    struct Batch;
    using Edit = std::function<void(IniText&)>;

    // The file's text (the per-user copy's where there is one), read again when it changed.
    const IniText& fileText() const;
    // The shared read of the file reads see, made now when there is none that is current.
    const Snapshot& snapshot() const;
    // The read of `cp932Source` that is current, from the ones kept for the process or made now.
    static std::shared_ptr<const Snapshot> sharedSnapshot(const std::string& cp932Source);
    // What reads see: the file's text, with the writes of a running batch.
    const IniText& current() const;
    // Makes a write: at once, or noted in the running batch.
    void change(Edit edit);
    // Reads, changes and replaces the file (or its per-user copy) once.
    void writeNow(const Edit& edit);

    std::string path_;
    std::string fallbackPath_;
    Fallback fallback_ = Fallback::PerUser;
    mutable std::shared_ptr<const Snapshot> snapshot_;
    std::unique_ptr<Batch> batch_;
};

}  // namespace sorvane::platform
