/*
 * Maps a registry key path onto sections of one ini file. Each call turns its section argument
 * into a full section name below the object's key path and passes the work to an IniFile. withFile
 * supplies that IniFile: the running writeBatch's file when there is one, else one opened for the
 * single call. Strings go through encodeValue before writing and decodeValue after reading. A
 * stored text with blanks or matching quotes at its ends is wrapped in double quotes, so the ini
 * reader's trimming and unquoting give it back unchanged.
 */
#include "platform/settings/registry_store.h"

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/ini_text.h"
#include "platform/settings/user_config.h"

namespace sorvane::platform {

namespace {

// The key path without "\" at either end (a trail byte 0x5C is part of its character).
std::string normalisedKeyPath(std::string_view path) {
    // Every leading "\" is dropped. A trailing "\" is dropped only while isTrailByteAt says it is
    // not the second byte of a double-byte character, so such a character at the end keeps its
    // last byte. Example: "\Software\X\" gives "Software\X".
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\' && !isTrailByteAt(path, path.size() - 1))
        path.remove_suffix(1);
    return std::string(path);
}

// True when reading would alter the stored text. A byte of 0x20 or below at either end would be
// trimmed, and a text of two or more bytes that starts and ends with the same quote would lose
// both. An empty text needs no quotes.
bool needsQuotes(std::string_view stored) noexcept {
    if (stored.empty()) return false;
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    if (blank(stored.front()) || blank(stored.back())) return true;
    return stored.size() >= 2 && (stored.front() == '"' || stored.front() == '\'') &&
           stored.back() == stored.front();
}

}  // namespace

RegistryStore::RegistryStore(std::string_view keyPath)
    : keyPath_(normalisedKeyPath(keyPath)), file_(storeFile()) {}

std::string RegistryStore::storeFile() {
    return settings_detail::userConfigFolder() + "/registry.ini";
}

std::string RegistryStore::encodeValue(std::string_view value) {
    std::string stored;
    // The leading "\" marks an escaped value, so a plain value that starts with "\" must be
    // escaped as well, or decodeValue would take it for one. Example: a, LF, b is stored as the
    // five bytes \a\nb.
    if (value.find_first_of("\r\n") != std::string_view::npos || (!value.empty() && value.front() == '\\')) {
        stored.push_back('\\');
        for (std::size_t i = 0; i < value.size(); ++i) {
            const char c = value[i];
            // A lead byte is copied together with the byte after it, so a trail byte 0x5C is never
            // doubled. A lead byte at the very end falls to the last branch and is copied alone.
            if (isLeadByte(static_cast<unsigned char>(c)) && i + 1 < value.size()) {
                stored += c;
                stored += value[++i];
            } else if (c == '\\' || c == '\r' || c == '\n') {
                stored.push_back('\\');
                stored.push_back(c == '\r' ? 'r' : c == '\n' ? 'n' : '\\');
            } else {
                stored += c;
            }
        }
    } else {
        stored = std::string(value);
    }
    return stored;
}

std::string RegistryStore::decodeValue(std::string_view stored) {
    if (stored.empty() || stored.front() != '\\') return std::string(stored);
    std::string value;
    // Starts at 1 to skip the marker byte.
    for (std::size_t i = 1; i < stored.size(); ++i) {
        const char c = stored[i];
        if (isLeadByte(static_cast<unsigned char>(c)) && i + 1 < stored.size()) {
            value += c;
            value += stored[++i];
        } else if (c == '\\' && i + 1 < stored.size()) {
            const char next = stored[++i];
            if (next == 'r') {
                value += '\r';
            } else if (next == 'n') {
                value += '\n';
            } else if (next == '\\') {
                value += '\\';
            } else {  // not an escape this store writes: keep it as it stands
                value += c;
                value += next;
            }
        } else {
            value += c;
        }
    }
    return value;
}

// A section that is empty or only "\" names the key path itself. Example: key path "Software\A"
// and section "\Sub\" give "Software\A\Sub".
std::string RegistryStore::sectionName(std::string_view section) const {
    const std::string sub = normalisedKeyPath(section);
    if (sub.empty()) return keyPath_;
    if (keyPath_.empty()) return sub;
    return keyPath_ + "\\" + sub;
}

template <typename Use>
decltype(auto) RegistryStore::withFile(Use&& use) const {
    // During writeBatch, every read and write of this object works on the same IniFile object.
    if (batch_ != nullptr) return use(*batch_);
    IniFile file(file_, IniFile::Fallback::None);
    return use(file);
}

std::string RegistryStore::readString(std::string_view section, std::string_view name,
                                      std::string_view defaultValue) const {
    return withFile([&](const IniFile& ini) {
        // The existence check lets defaultValue come back as given; it is never passed through
        // decodeValue, which would alter a default starting with "\".
        if (!ini.valueExists(sectionName(section), name)) return std::string(defaultValue);
        return decodeValue(ini.readString(sectionName(section), name, ""));
    });
}

int RegistryStore::readInteger(std::string_view section, std::string_view name, int defaultValue) const {
    return withFile(
        [&](const IniFile& ini) { return ini.readInteger(sectionName(section), name, defaultValue); });
}

bool RegistryStore::readBool(std::string_view section, std::string_view name, bool defaultValue) const {
    return withFile(
        [&](const IniFile& ini) { return ini.readBool(sectionName(section), name, defaultValue); });
}

bool RegistryStore::sectionExists(std::string_view section) const {
    return withFile([&](const IniFile& ini) { return ini.sectionExists(sectionName(section)); });
}

bool RegistryStore::valueExists(std::string_view section, std::string_view name) const {
    return withFile([&](const IniFile& ini) { return ini.valueExists(sectionName(section), name); });
}

std::vector<std::string> RegistryStore::readSection(std::string_view section) const {
    return withFile([&](const IniFile& ini) { return ini.readSection(sectionName(section)); });
}

void RegistryStore::writeString(std::string_view section, std::string_view name, std::string_view value) {
    std::string stored = encodeValue(value);
    // Quotes are added after escaping, so the test sees the exact stored bytes. Example: " x" is
    // stored as the four bytes " x" with quotes around it.
    if (needsQuotes(stored)) stored = "\"" + stored + "\"";  // the ini reader trims and unquotes
    // The folder is made before each write, so the first write can create the file.
    settings_detail::makeFolderFor(file_);
    withFile([&](IniFile& ini) { ini.writeString(sectionName(section), name, stored); });
}

void RegistryStore::writeInteger(std::string_view section, std::string_view name, int value) {
    writeString(section, name, IntToStr(value));
}

void RegistryStore::writeBool(std::string_view section, std::string_view name, bool value) {
    // These are the values readBool reads back as true and false.
    writeString(section, name, value ? "1" : "0");
}

void RegistryStore::eraseSection(std::string_view section) {
    withFile([&](IniFile& ini) { ini.eraseSection(sectionName(section)); });
}

void RegistryStore::deleteValue(std::string_view section, std::string_view name) {
    withFile([&](IniFile& ini) { ini.deleteKey(sectionName(section), name); });
}

void RegistryStore::writeBatch(const std::function<void()>& writes) {
    // The writes join the outer batch and reach the file in its single write.
    if (batch_ != nullptr) {  // inside a batch: joins it
        writes();
        return;
    }
    settings_detail::makeFolderFor(file_);
    IniFile file(file_, IniFile::Fallback::None);
    // The destructor resets batch_ when writeBatch leaves, also when `writes` throws. Later calls
    // then open the file again and never use the destroyed local IniFile.
    struct Running {
        IniFile*& batch;
        ~Running() { batch = nullptr; }
    } running{batch_};
    batch_ = &file;
    file.writeBatch(writes);
}

}  // namespace sorvane::platform
