#pragma once
// A list of byte strings with the class library's rules: 0-based indexes, case-insensitive
// IndexOf and Sort (ASCII letters only), CR LF after every line of Text and of a saved file, and on
// load CR LF, LF and a lone CR each end a line while a final line break opens no line.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

class StringList final {
public:
    StringList() = default;
    StringList(std::initializer_list<std::string> lines) : lines_(lines) {}

    // Appends a line; returns its index.
    int Add(std::string line);
    // Inserts before `index` (0 <= index <= Count()); throws ListError otherwise.
    void Insert(int index, std::string line);
    // Removes line `index`; throws ListError when out of range.
    void Delete(int index);
    void Clear() noexcept { lines_.clear(); }
    int Count() const noexcept { return static_cast<int>(lines_.size()); }

    // Checked access (throws ListError "リストの位置 n は範囲外です。").
    std::string& operator[](int index);
    const std::string& operator[](int index) const;
    std::string& at(int index) { return (*this)[index]; }
    const std::string& at(int index) const { return (*this)[index]; }

    // Index of the first line equal to `line` with ASCII case ignored, -1 when absent.
    int IndexOf(std::string_view line) const noexcept;
    // Sorts with ASCII case ignored; lines equal but for case keep their order.
    void Sort();

    // Every line followed by CR LF.
    std::string Text() const;
    // Replaces the lines by those of `text` (the load rules above).
    void SetText(std::string_view text);

    // `cp932Path` is a code page 932 name. Both throw IoError when the file cannot be read or
    // written. They are defined with the file layer (platform/fs/stringlist_files.cpp, target
    // platform_fs): a save goes through its one atomic writer, so a failed save leaves the old
    // file whole.
    void LoadFromFile(const std::string& cp932Path);
    void SaveToFile(const std::string& cp932Path) const;

    const std::vector<std::string>& lines() const noexcept { return lines_; }
    std::vector<std::string>::const_iterator begin() const noexcept { return lines_.begin(); }
    std::vector<std::string>::const_iterator end() const noexcept { return lines_.end(); }

    friend bool operator==(const StringList&, const StringList&) = default;

private:
    std::vector<std::string> lines_;
};

// The lines of `text` by the load rules of StringList (CR LF, LF, lone CR; no line after a final break).
std::vector<std::string> splitLines(std::string_view text);

}  // namespace sorvane::platform
