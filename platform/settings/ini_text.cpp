/*
 * Parses the text of an ini file into one Line record per line (byte offsets of its start, end and
 * next line, its kind, its name and where its value starts), kept beside the bytes they point
 * into. Lookups walk these records in file order and compare names with sameIniName. An edit
 * changes bytes_ and then either moves the offsets of later lines (a value replaced in place) or
 * parses everything again. edited_ records whether any edit actually changed the bytes.
 */
#include "platform/settings/ini_text.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"

namespace sorvane::platform {

namespace {

// Tabs and other control bytes count as blanks, but line breaks do not.
constexpr bool isBlank(char c) noexcept {
    return static_cast<unsigned char>(c) <= 0x20 && c != '\r' && c != '\n';
}

// Only ASCII letters are folded; bytes of 0x80 and above stay as they are and compare exactly.
constexpr char foldAscii(char c) noexcept {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Unlike isBlank, this also strips line breaks, since it removes every byte up to 0x20.
std::string_view trimBlanks(std::string_view s) noexcept {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
        s.remove_suffix(1);
    return s;
}

// Position of the first `c` that is not the second byte of a double-byte character.
std::size_t findSingleByte(std::string_view s, char c) noexcept {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == c) return i;
        // A lead byte skips the byte after it, because in code page 932 a trail byte can equal ']'
        // (0x5D). A lead byte that is the last byte is checked on its own.
        if (isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
    }
    return std::string_view::npos;
}

bool holdsLineBreak(std::string_view s) noexcept {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view firstLine(std::string_view s) noexcept {
    return s.substr(0, s.find_first_of("\r\n"));
}

// Rejects any name that parse would read back differently, such as "a]b", which would be read as
// "a". Returns the trimmed view into `section`.
std::string_view checkedSection(std::string_view section) {
    const std::string_view name = trimBlanks(section);
    if (name.empty() || holdsLineBreak(name) || findSingleByte(name, ']') != std::string_view::npos)
        throw std::invalid_argument("ini section name cannot be stored: '" + std::string(section) + "'");
    return name;
}

// A leading '[' would parse as a header and a leading ';' as a comment, and an '=' would end the
// key early.
std::string_view checkedKey(std::string_view key) {
    const std::string_view name = trimBlanks(key);
    if (name.empty() || holdsLineBreak(name) || name.front() == '[' || name.front() == ';' ||
        name.find('=') != std::string_view::npos)
        throw std::invalid_argument("ini key name cannot be stored: '" + std::string(key) + "'");
    return name;
}

}  // namespace

// Names match after trimming, ignoring ASCII case: "  Color " matches "COLOR", but "Colour" does
// not match "Color".
bool sameIniName(std::string_view a, std::string_view b) noexcept {
    a = trimBlanks(a);
    b = trimBlanks(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Because a[i] must equal b[i], b also has a lead byte here, so both names step over the
        // same two bytes.
        if (isLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            // A double-byte character: both bytes exactly, its trail byte is no letter.
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Drops one pair of matching outer quotes: `"a b"` gives `a b`, while `"a b'` is kept whole.
std::string iniValue(std::string_view rawValue) {
    std::string_view v = trimBlanks(rawValue);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v.remove_prefix(1);
        v.remove_suffix(1);
    }
    return std::string(v);
}

std::optional<int> iniInteger(std::string_view value) noexcept {
    std::string text(trimBlanks(value));
    // Rewrites "0x1F" as "$1F", the hexadecimal form TryStrToInt reads. A bare "0x" is too short
    // to be rewritten and fails as a number.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = "$" + text.substr(2);
    int number = 0;
    if (!TryStrToInt(text, number)) return std::nullopt;
    return number;
}

IniText::IniText(std::string bytes) : bytes_(std::move(bytes)) {
    parse();
}

// Rebuilds every Line from bytes_, so it runs after any edit that inserts or removes bytes.
void IniText::parse() {
    lines_.clear();
    lines_.reserve(static_cast<std::size_t>(std::count(bytes_.begin(), bytes_.end(), '\n')) + 1);
    const auto setName = [this](Line& line, std::string_view name) {
        line.nameBegin = static_cast<std::size_t>(name.data() - bytes_.data());
        line.nameLength = name.size();
    };
    // Index in lines_ of the last header seen. While it is -1, lines before the first header stay
    // Other, so they are never keys.
    int currentSection = -1;
    // A byte-order mark an editor put in front is no part of the first line (it stays in bytes_).
    std::size_t pos = bytes_.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::size_t size = bytes_.size();
    while (pos < size) {
        Line line;
        line.begin = pos;
        std::size_t end = pos;
        while (end < size && bytes_[end] != '\r' && bytes_[end] != '\n')
            ++end;
        line.end = end;
        // "\r\n" counts as one break, and a lone '\r' or '\n' ends a line too. A last line with no
        // break gets next == end, which set() checks.
        if (end < size && bytes_[end] == '\r' && end + 1 < size && bytes_[end + 1] == '\n')
            line.next = end + 2;
        else
            line.next = end < size ? end + 1 : end;

        std::string_view text(bytes_.data() + line.begin, line.end - line.begin);
        std::size_t lead = 0;
        while (lead < text.size() && isBlank(text[lead]))
            ++lead;
        const std::string_view rest = text.substr(lead);
        // The name runs to the first ']' that is not inside a double-byte character, or to the end
        // of the line, and is then trimmed: "[ Main ] ;x" gives "Main".
        if (!rest.empty() && rest.front() == '[') {
            const std::string_view inner = rest.substr(1);
            line.kind = Kind::Section;
            setName(line, trimBlanks(inner.substr(0, findSingleByte(inner, ']'))));
            currentSection = static_cast<int>(lines_.size());
        } else if (!rest.empty() && rest.front() != ';' && currentSection >= 0) {
            const std::size_t eq = rest.find('=');  // "=" is never the second byte of a character
            if (eq != std::string_view::npos) {
                const std::string_view key = trimBlanks(rest.substr(0, eq));
                if (!key.empty()) {
                    line.kind = Kind::Key;
                    setName(line, key);
                    line.section = currentSection;
                    // Leading blanks of the value are skipped here. Trailing blanks stay inside
                    // valueBegin..end and are trimmed by iniValue.
                    std::size_t valueAt = lead + eq + 1;
                    while (valueAt < text.size() && isBlank(text[valueAt]))
                        ++valueAt;
                    line.valueBegin = line.begin + valueAt;
                }
            }
        }
        lines_.push_back(std::move(line));
        pos = lines_.back().next;
    }
}

// Returns every header with the name, because the same section can appear more than once in a
// file.
std::vector<std::size_t> IniText::sectionLines(std::string_view section) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && sameIniName(nameOf(lines_[i]), section)) found.push_back(i);
    return found;
}

// Returns the first matching key in file order, across every section of that name. Key lines
// always have section >= 0, so the index is valid.
const IniText::Line* IniText::findKey(std::string_view section, std::string_view key) const {
    for (const Line& line : lines_) {
        if (line.kind == Kind::Key && sameIniName(nameOf(line), key) &&
            sameIniName(nameOf(lines_[static_cast<std::size_t>(line.section)]), section))
            return &line;
    }
    return nullptr;
}

std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const {
    const Line* line = findKey(section, key);
    if (!line) return std::nullopt;
    return iniValue(std::string_view(bytes_).substr(line->valueBegin, line->end - line->valueBegin));
}

bool IniText::hasSection(std::string_view section) const {
    return !sectionLines(section).empty();
}

// Keeps one entry per name, spelled as it first appears.
std::vector<std::string> IniText::sections() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Section) continue;
        bool seen = false;
        for (const std::string& name : names)
            seen = seen || sameIniName(name, nameOf(line));
        if (!seen) names.emplace_back(nameOf(line));
    }
    return names;
}

std::vector<std::string> IniText::keys(std::string_view section) const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Key ||
            !sameIniName(nameOf(lines_[static_cast<std::size_t>(line.section)]), section))
            continue;
        bool seen = false;
        for (const std::string& name : names)
            seen = seen || sameIniName(name, nameOf(line));
        if (!seen) names.emplace_back(nameOf(line));
    }
    return names;
}

// Each value comes from findKey, so a key that appears twice shows its first value.
std::vector<std::string> IniText::keyValueLines(std::string_view section) const {
    std::vector<std::string> result;
    for (const std::string& key : keys(section))
        result.push_back(key + "=" + value(section, key).value_or(""));
    return result;
}

// Both names are checked before anything changes, so a name that cannot be stored throws with the
// text untouched. The stored value is cut at its first line break.
void IniText::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view sectionName = checkedSection(section);
    const std::string_view keyName = checkedKey(key);
    const std::string_view stored = firstLine(value);

    if (const Line* line = findKey(sectionName, keyName)) {
        // The value is replaced within its line: the lines stay as they are, those after it move.
        const std::size_t at = static_cast<std::size_t>(line - lines_.data());
        const std::size_t oldLength = line->end - line->valueBegin;
        // An equal value leaves edited_ false, so the file is not replaced. The raw bytes are
        // compared, so "5 " in the file and "5" written still counts as a change.
        if (std::string_view(bytes_).substr(line->valueBegin, oldLength) == stored) return;
        edited_ = true;
        bytes_.replace(line->valueBegin, oldLength, stored);
        const auto shift =
            static_cast<std::ptrdiff_t>(stored.size()) - static_cast<std::ptrdiff_t>(oldLength);
        // Only this line's end and next move; its begin, name and valueBegin all lie before the
        // replaced bytes.
        lines_[at].end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(lines_[at].end) + shift);
        lines_[at].next = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(lines_[at].next) + shift);
        shiftLines(at + 1, shift);
        return;
    }

    const std::string newLine = std::string(keyName) + "=" + std::string(stored) + "\r\n";
    const std::vector<std::size_t> headers = sectionLines(sectionName);
    if (!headers.empty()) {
        // After the last key line of the first section of that name, else after its header.
        std::size_t after = headers.front();
        for (std::size_t i = after + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
            if (lines_[i].kind == Kind::Key) after = i;
        const Line& anchor = lines_[after];
        std::string insert = newLine;
        if (anchor.next == anchor.end) insert.insert(0, "\r\n");  // the file's last line had no break
        bytes_.insert(anchor.next, insert);
        edited_ = true;
        // The insertion moves every later offset and adds a line, so the lines are parsed again
        // instead of shifted.
        parse();
        return;
    }

    // A new section is appended at the end. For "[A]\r\nk=1", adding B gives
    // "[A]\r\nk=1\r\n\r\n[B]\r\nk=v\r\n": one break ends the last line, and one more leaves a
    // blank line.
    std::string tail;
    if (!lines_.empty()) {  // a file of nothing but a byte-order mark has no line to follow
        const char last = bytes_.back();
        if (last != '\n' && last != '\r') tail += "\r\n";
        const Line& lastLine = lines_.back();
        const bool lastLineBlank =
            trimBlanks(std::string_view(bytes_).substr(lastLine.begin, lastLine.end - lastLine.begin))
                .empty();
        if (!lastLineBlank) tail += "\r\n";  // a blank line between sections
    }
    tail += "[" + std::string(sectionName) + "]\r\n" + newLine;
    bytes_ += tail;
    edited_ = true;
    parse();
}

// nameBegin is set only for headers and keys, and valueBegin only for keys; Other lines keep their
// unused fields unchanged.
void IniText::shiftLines(std::size_t from, std::ptrdiff_t shift) {
    if (shift == 0) return;
    const auto moved = [shift](std::size_t offset) {
        return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(offset) + shift);
    };
    for (std::size_t i = from; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        line.begin = moved(line.begin);
        line.end = moved(line.end);
        line.next = moved(line.next);
        if (line.kind != Kind::Other) line.nameBegin = moved(line.nameBegin);
        if (line.kind == Kind::Key) line.valueBegin = moved(line.valueBegin);
    }
}

// Drops every matching key line in every section of that name. Returns false when none matched and
// the text is unchanged.
bool IniText::removeKey(std::string_view section, std::string_view key) {
    std::vector<bool> drop(lines_.size(), false);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        drop[i] = line.kind == Kind::Key && sameIniName(nameOf(line), key) &&
                  sameIniName(nameOf(lines_[static_cast<std::size_t>(line.section)]), section);
    }
    return dropLines(drop);
}

// A header of that name starts dropping lines, and the next header of another name stops it.
// Repeated sections are all removed, and lines before the first header are never dropped.
bool IniText::removeSection(std::string_view section) {
    std::vector<bool> drop(lines_.size(), false);
    bool inside = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section) inside = sameIniName(nameOf(lines_[i]), section);
        drop[i] = inside;
    }
    return dropLines(drop);
}

// Each kept line is copied with its own break bytes. lines_ is not empty here, because drop holds
// a true.
bool IniText::dropLines(const std::vector<bool>& drop) {
    if (std::find(drop.begin(), drop.end(), true) == drop.end()) return false;
    // Whatever stands before the first line (a byte-order mark) stays in front.
    std::string kept = bytes_.substr(0, lines_.front().begin);
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (!drop[i]) kept.append(bytes_, lines_[i].begin, lines_[i].next - lines_[i].begin);
    bytes_ = std::move(kept);
    edited_ = true;
    parse();
    return true;
}

}  // namespace sorvane::platform
