#pragma once
// The current user's registry as the class library's registry-backed ini object used it: one key
// path, a section is a subkey of it, a value is a name in that subkey.
//
// Stored in one file, $XDG_CONFIG_HOME/sorvane/registry.ini ($XDG_CONFIG_HOME defaults to
// ~/.config; the folder is made with mode 0700 on the first write), with the ini rules: one
// section per full key path ("Software\maker\product\subkey"), names compared without case.
//
// Strings come back exactly as written. That needs the store's one escaping: a value that holds
// CR or LF, or starts with "\", is written as "\" followed by the value with "\\", "\r" and "\n"
// in place of "\", CR and LF; every other value, Windows paths included, is written as it is. A
// value with blanks or quotes at its ends is then put inside double quotes. A "\" that is the
// second byte of a double-byte character is never taken for an escape.
// Integers are decimal text; booleans are written "1"/"0" and read as the class library did:
// a number other than 0 is true, 0 false, other text gives the default.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/ini_file.h"

namespace sorvane::platform {

class RegistryStore final {
public:
    // `keyPath` below the user's root, "\" separated; leading and trailing "\" are ignored.
    // The backing file is located when the object is made.
    explicit RegistryStore(std::string_view keyPath);

    // Code page 932 path of the backing file for the current environment.
    static std::string storeFile();

    const std::string& keyPath() const noexcept { return keyPath_; }

    std::string readString(std::string_view section, std::string_view name,
                           std::string_view defaultValue) const;
    int readInteger(std::string_view section, std::string_view name, int defaultValue) const;
    bool readBool(std::string_view section, std::string_view name, bool defaultValue) const;
    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view name) const;
    std::vector<std::string> readSection(std::string_view section) const;  // value names

    // Throw IoError when the file cannot be written.
    void writeString(std::string_view section, std::string_view name, std::string_view value);
    void writeInteger(std::string_view section, std::string_view name, int value);
    void writeBool(std::string_view section, std::string_view name, bool value);
    void eraseSection(std::string_view section);
    void deleteValue(std::string_view section, std::string_view name);
    // Runs `writes` (writes and reads of this object) and makes its writes in one write of the
    // backing file, as IniFile::writeBatch does.
    void writeBatch(const std::function<void()>& writes);

    // The escaping above (without the quotes, which belong to the ini layer).
    static std::string encodeValue(std::string_view value);
    static std::string decodeValue(std::string_view stored);

private:
    std::string sectionName(std::string_view section) const;
    // Calls `use` with the backing file: the running batch's, else one opened for the call.
    template <typename Use>
    decltype(auto) withFile(Use&& use) const;

    std::string keyPath_;
    std::string file_;
    IniFile* batch_ = nullptr;  // the backing file while writeBatch runs
};

}  // namespace sorvane::platform
