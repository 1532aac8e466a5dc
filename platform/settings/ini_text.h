#pragma once
// The text of an ini file with the private-profile rules, as pure byte work: lookups and edits
// that keep every byte they do not touch. IniFile puts the file around it.
//
// Reading:
// - A line ends at CR LF, LF or a lone CR. Leading blanks of a line are skipped, and so is a
//   UTF-8 byte-order mark at the start of the text (a write keeps it).
// - "[name]" opens a section (the first "]" that is not the second byte of a double-byte
//   character closes it; without one, the rest of the line is the name). ";" starts a comment
//   line. Any other line with "=" is a key line: the key is the trimmed text before the first "=",
//   the value the trimmed text after it, less one pair of matching surrounding quotes (" or ').
//   Lines before the first section, lines without "=" and lines with an empty key are no keys.
// - Section and key names are compared with ASCII letters' case ignored (never inside a
//   double-byte character). Sections of the same name count as one, in file order; the first
//   matching key wins.
// - Bytes are code page 932; "\", "%" and "," are literal; values are read whole.
//
// Writing (each edit keeps every other line and byte):
// - A key that exists is replaced in place: its line keeps everything up to the "=" and the
//   blanks after it (so the stored spelling of the key stays) and its own line break.
// - A missing key is added after the last key line of the section (right after the header when
//   it has none); a missing section is added at the end of the text. New lines end in CR LF.
// - A value is stored up to its first CR or LF: a line break would end the line and could open
//   keys or sections of its own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

// Equal with ASCII letters' case ignored; a double-byte character must match byte for byte.
bool sameIniName(std::string_view a, std::string_view b) noexcept;

// A value as a reader sees it: trimmed, then one pair of matching surrounding quotes removed.
std::string iniValue(std::string_view rawValue);

// An integer value as the class library's ini reader took it: decimal with an optional sign, or
// hexadecimal after "$" or "0x"; nothing for any other text or a number beyond 32 bits.
std::optional<int> iniInteger(std::string_view value) noexcept;

class IniText final {
public:
    IniText() = default;
    explicit IniText(std::string bytes);

    const std::string& bytes() const noexcept { return bytes_; }
    // True once an edit changed the bytes (a value set to what it was changes nothing).
    bool edited() const noexcept { return edited_; }

    // --- reading ----------------------------------------------------------------------------
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const {
        return value(section, key).has_value();
    }
    // Section names as first spelled, each once, in file order.
    std::vector<std::string> sections() const;
    // Key names of a section as first spelled, each once, in file order.
    std::vector<std::string> keys(std::string_view section) const;
    // "key=value" for each key of keys(section), with the value a reader gets.
    std::vector<std::string> keyValueLines(std::string_view section) const;

    // --- writing ----------------------------------------------------------------------------
    // Throws std::invalid_argument for a name the format cannot hold (empty after trimming; a
    // line break; a key starting with "[" or ";" or holding "="; a section holding "]").
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line of the key in the section. False when there was none.
    bool removeKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all its lines. False when there was none.
    bool removeSection(std::string_view section);

private:
    enum class Kind : unsigned char { Other, Section, Key };
    // One line, by its byte offsets in bytes_ (a large file makes hundreds of thousands of them).
    struct Line {
        std::size_t begin = 0;       // first byte of the line
        std::size_t end = 0;         // end of its text (before the line break)
        std::size_t next = 0;        // first byte after the line break
        std::size_t nameBegin = 0;   // section or key name (trimmed)
        std::size_t valueBegin = 0;  // key lines: first byte of the value text (after "=" and blanks)
        std::size_t nameLength = 0;
        int section = -1;  // key lines: index of the section line they belong to
        Kind kind = Kind::Other;
    };

    void parse();
    std::string_view nameOf(const Line& line) const {
        return std::string_view(bytes_).substr(line.nameBegin, line.nameLength);
    }
    // Moves every offset from line `from` on by `shift` bytes (after a change inside an earlier
    // line that kept the lines as they were).
    void shiftLines(std::size_t from, std::ptrdiff_t shift);
    // Removes the lines marked in `drop` (one flag per line). False when none is marked.
    bool dropLines(const std::vector<bool>& drop);
    std::vector<std::size_t> sectionLines(std::string_view section) const;
    const Line* findKey(std::string_view section, std::string_view key) const;

    std::string bytes_;
    std::vector<Line> lines_;
    bool edited_ = false;
};

}  // namespace sorvane::platform
