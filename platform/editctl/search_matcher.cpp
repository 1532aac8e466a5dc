/*
 * Finds a pattern in code page 932 lines by turning both into Units and comparing their keys one
 * by one. Each key is folded for case, width and duplicate codes as the options ask. findText
 * clamps the start position, builds one Matcher and walks the start units forward or backward,
 * calling matchAt at each. While it compares, matchAt may skip blanks and cross line ends. The
 * width tables and the duplicate-code map are each built once, on first use, through a
 * function-local static and are only read afterwards.
 */
#include "platform/editctl/search_matcher.h"

#include <QString>
#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

using namespace search_option;

// One character of the text as the matcher compares it: its folded key and where its bytes are.
struct Unit {
    // Single byte, or lead << 8 | trail for a double-byte character, then possibly replaced by the
    // duplicate, width and case folds.
    std::uint32_t key = 0;
    // Byte offset of the character in its line; hit positions are built from it.
    int col = 0;
    // 1 or 2; also 2 for a half-width kana joined with the sound mark that follows it.
    int bytes = 1;
};

// --- width folding tables, built once from the code page 932 converter ------------------------

std::uint32_t codeOf(const std::string& bytes) {
    if (bytes.size() == 1) return static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 2) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) << 8 |
               static_cast<unsigned char>(bytes[1]);
    }
    // 0 means no entry wherever the tables read it, so a character that converts to more than two
    // bytes is never folded.
    return 0;  // no single code (a pair)
}

std::uint32_t codeOf(const QString& text) {
    return codeOf(fromQStringBestFit(text));
}

// Built by round trips through the converter, so each entry is whatever code the converter
// produces, and only two-byte results (above 0xFF) are stored.
struct WidthTables {
    std::unordered_map<std::uint32_t, std::uint32_t> fullToHalf;  // full-width ASCII -> ASCII
    std::array<std::uint32_t, 0x40> kana{};                       // 0xA0..0xDF -> full-width code
    std::array<std::array<std::uint32_t, 2>, 0x40> voiced{};      // kana + 0xDE / 0xDF -> code

    WidthTables() {
        // ASCII c maps to the code point 0xFF01 + c - 0x21, e.g. 'A' (0x41) to 0xFF21; its
        // two-byte code maps back to c.
        for (char16_t c = 0x21; c <= 0x7E; ++c) {
            if (const auto code = codeOf(QString(QChar(static_cast<char16_t>(0xFF01 + c - 0x21))));
                code > 0xFF) {
                fullToHalf.emplace(code, c);
            }
        }
        if (const auto space = codeOf(QString(QChar(char16_t{0x3000}))); space > 0xFF)
            fullToHalf[space] = ' ';
        if (const auto yen = codeOf(QString(QChar(char16_t{0xFFE5}))); yen > 0xFF) fullToHalf[yen] = '\\';
        // Half-width kana byte b is the code point 0xFF61 + b - 0xA1; NFKC gives the full-width
        // character whose code is stored at b - 0xA0, so index 0 (byte 0xA0) stays 0.
        for (unsigned b = 0xA1; b <= 0xDF; ++b) {
            const QChar half(static_cast<char16_t>(0xFF61 + b - 0xA1));
            kana[b - 0xA0] = codeOf(QString(half).normalized(QString::NormalizationForm_KC));
            for (unsigned m = 0; m < 2; ++m) {
                const QChar mark(static_cast<char16_t>(0xFF9E + m));
                const QString joined = QString(half).append(mark).normalized(QString::NormalizationForm_KC);
                // Only a kana and a mark that compose into one character get an entry; the others
                // stay 0, and unitsOf then folds the kana alone.
                if (joined.size() == 1) voiced[b - 0xA0][m] = codeOf(joined);
            }
        }
        // The sound marks alone normalise to combining marks; compare them as the spacing ones.
        kana[0xDE - 0xA0] = codeOf(QString(QChar(char16_t{0x309B})));
        kana[0xDF - 0xA0] = codeOf(QString(QChar(char16_t{0x309C})));
    }
};

const WidthTables& widthTables() {
    static const WidthTables tables;
    return tables;
}

// The NEC and IBM extensions hold some characters twice (87 9A and 81 E6 are both "∵", ED 40 and
// FA 5C one kanji): each such code compares as the code the character is written with.
class DuplicateCodes final {
public:
    // Decodes each two-byte code under these lead bytes and encodes the result again; when the
    // round trip lands on a different two-byte code, the scanned code maps to that one.
    DuplicateCodes() {
        for (unsigned lead : {0x87u, 0xEDu, 0xEEu, 0xFAu, 0xFBu, 0xFCu}) {
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
                const QString character = toQString(bytes);
                if (character.size() != 1 || character.at(0).isSurrogate()) continue;  // no character
                const std::uint32_t own = lead << 8 | trail;
                const std::uint32_t written = codeOf(character);
                if (written > 0xFF && written != own) canonical_.emplace(own, written);
            }
        }
    }
    // Codes without an entry fold to themselves, so single bytes pass unchanged.
    std::uint32_t fold(std::uint32_t code) const {
        const auto it = canonical_.find(code);
        return it == canonical_.end() ? code : it->second;
    }

private:
    std::unordered_map<std::uint32_t, std::uint32_t> canonical_;
};

const DuplicateCodes& duplicateCodes() {
    static const DuplicateCodes codes;
    return codes;
}

// --- units ------------------------------------------------------------------------------------

std::vector<Unit> unitsOf(std::string_view line, unsigned options) {
    std::vector<Unit> units;
    // One unit per character at most, so the byte count is an upper bound.
    units.reserve(line.size());
    const bool width = (options & kWidthAlike) != 0;
    const WidthTables* tables = width ? &widthTables() : nullptr;
    const DuplicateCodes& duplicates = duplicateCodes();
    for (std::size_t i = 0; i < line.size();) {
        const auto b = static_cast<unsigned char>(line[i]);
        Unit u{b, static_cast<int>(i), 1};
        // A lead byte that is the last byte of the line has no trail and stays a one-byte unit
        // keyed by itself.
        if (isLeadByte(b) && i + 1 < line.size()) {
            // The duplicate fold applies whatever the options, unlike the width and case folds.
            u.key =
                duplicates.fold(static_cast<std::uint32_t>(b) << 8 | static_cast<unsigned char>(line[i + 1]));
            u.bytes = 2;
        }
        if (tables != nullptr) {
            if (u.bytes == 2) {
                if (auto it = tables->fullToHalf.find(u.key); it != tables->fullToHalf.end())
                    u.key = it->second;
            } else if (isHalfWidthKatakana(b)) {
                // 0 at the end of the line, which is no sound mark.
                const auto next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0u;
                const std::uint32_t joined =
                    next == 0xDE || next == 0xDF ? tables->voiced[b - 0xA0][next - 0xDE] : 0u;
                if (joined != 0) {
                    u.key = joined;
                    u.bytes = 2;
                } else if (tables->kana[b - 0xA0] != 0) {
                    u.key = tables->kana[b - 0xA0];
                }
            }
        }
        // Runs after the width fold, so a full-width small letter first becomes its ASCII letter
        // and then upper case; two-byte keys are never touched.
        if ((options & kMatchCase) == 0 && u.key >= 'a' && u.key <= 'z') u.key -= 'a' - 'A';
        units.push_back(u);
        // Advancing by bytes makes a joined kana consume its sound mark.
        i += static_cast<std::size_t>(u.bytes);
    }
    return units;
}

bool isBlankKey(std::uint32_t key) noexcept {
    return key == ' ' || key == '\t';
}

// Word classes for the whole-word rule: 0 is no word character; a word ends where the class changes.
int wordClass(std::uint32_t key) noexcept {
    if (key < 0x80) {
        const auto c = static_cast<char>(key);
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ? 1 : 0;
    }
    if (key <= 0xFF) return key >= 0xA6 && key <= 0xDF ? 3 : 0;  // half-width katakana
    if (key == 0x815B) return 3;                                 // the long-vowel mark
    if (key == 0x8158) return 4;                                 // the repetition mark of kanji
    if (key < 0x8240) return 0;                                  // symbols, the full-width blank
    if (key >= 0x824F && key <= 0x829A) return 1;                // full-width digits and letters
    if (key >= 0x829F && key <= 0x82F1) return 2;                // hiragana
    if (key >= 0x8340 && key <= 0x8396) return 3;                // katakana
    if ((key >= 0x839F && key <= 0x83D6) || (key >= 0x8440 && key <= 0x8491)) return 1;  // Greek, Cyrillic
    if (key < 0x889F) return 0;  // box drawing, NEC specials
    return 4;                    // kanji and user-defined characters
}

// A hit boundary between `outside` (absent: none) and the hit's character `inside`.
bool isWordBoundary(const Unit* outside, const Unit& inside) noexcept {
    if (outside == nullptr) return true;
    const int a = wordClass(outside->key);
    // E.g. hiragana next to a kanji is a boundary, and two kanji side by side are not.
    return a == 0 || a != wordClass(inside.key);
}

// Serves one findText call: it holds the folded pattern and the units of each line already read.
// lineAt_ is a reference, so the Matcher must not outlive the LineSource.
class Matcher final {
public:
    Matcher(int lineCount, const LineSource& lineAt, std::string_view pattern, unsigned options)
        : count_(lineCount), lineAt_(lineAt), options_(options) {
        for (const Unit& u : unitsOf(pattern, options)) {
            // Ignored blanks and line breaks are dropped from the pattern itself, so a pattern
            // made only of them is empty and findText finds nothing.
            if ((options & kIgnoreBlanks) != 0 && isBlankKey(u.key)) continue;
            if ((options & kIgnoreLineBreaks) != 0 && (u.key == '\r' || u.key == '\n')) continue;
            pattern_.push_back(u.key);
        }
    }

    bool empty() const noexcept { return pattern_.empty(); }

    const std::vector<Unit>& units(int line) {
        auto it = cache_.find(line);
        // Each line is converted at most once per search; the reference stays valid while further
        // lines are added.
        if (it == cache_.end()) it = cache_.emplace(line, unitsOf(lineAt_(line), options_)).first;
        return it->second;
    }

    // The hit starting at unit `start` of `line`, if the pattern matches there.
    std::optional<SearchHit> matchAt(int line, std::size_t start) {
        // row and pos track where the next pattern key is compared, moving on to following lines
        // when line breaks are ignored.
        const std::vector<Unit>* row = &units(line);
        const Unit* first = &(*row)[start];
        // With blanks ignored, a hit may not start on a blank.
        if (isBlankKey(first->key) && (options_ & kIgnoreBlanks) != 0) return std::nullopt;
        std::size_t pos = start;
        int endLine = line;
        const Unit* last = nullptr;
        for (std::size_t k = 0; k < pattern_.size(); ++k) {
            // Skipping happens only between pattern characters, so a hit never begins or ends with
            // skipped blanks or line ends.
            if (k > 0) {
                for (;;) {
                    if (pos < row->size() && (options_ & kIgnoreBlanks) != 0 && isBlankKey((*row)[pos].key)) {
                        ++pos;
                    } else if (pos == row->size() && (options_ & kIgnoreLineBreaks) != 0 &&
                               endLine + 1 < count_) {
                        ++endLine;
                        row = &units(endLine);
                        pos = 0;
                    } else {
                        break;
                    }
                }
            }
            // An exact key compare: all folding already happened in unitsOf.
            if (pos >= row->size() || (*row)[pos].key != pattern_[k]) return std::nullopt;
            last = &(*row)[pos];
            ++pos;
        }
        if ((options_ & kWholeWord) != 0) {
            // before is read on the start line and after on the end line, which differ when the
            // hit spans lines.
            const std::vector<Unit>& startRow = units(line);
            const Unit* before = start > 0 ? &startRow[start - 1] : nullptr;
            const Unit* after = pos < row->size() ? &(*row)[pos] : nullptr;
            if (!isWordBoundary(before, startRow[start]) || !isWordBoundary(after, *last))
                return std::nullopt;
        }
        // The end is just past the last character's bytes, e.g. a double-byte character at column
        // 4 ends the hit at column 6.
        return SearchHit{{line, first->col}, {endLine, last->col + last->bytes}};
    }

private:
    int count_;
    const LineSource& lineAt_;
    unsigned options_;
    std::vector<std::uint32_t> pattern_;
    std::unordered_map<int, std::vector<Unit>> cache_;  // node-based: references stay valid
};

}  // namespace

std::optional<SearchHit> findText(int lineCount, const LineSource& lineAt, std::string_view pattern,
                                  unsigned options, TextPos from) {
    if (lineCount <= 0) return std::nullopt;
    Matcher matcher(lineCount, lineAt, pattern, options);
    if (matcher.empty()) return std::nullopt;
    const int count = lineCount;
    // A line before the text starts at its beginning; a line past it starts at the end of the last
    // line. The column is then kept within its line's bytes.
    if (from.line < 0) from = {0, 0};
    if (from.line >= count) from = {count - 1, static_cast<int>(lineAt(count - 1).size())};
    from.col = std::clamp(from.col, 0, static_cast<int>(lineAt(from.line).size()));

    if ((options & kForward) != 0) {
        for (int line = from.line; line < count; ++line) {
            const std::vector<Unit>& units = matcher.units(line);
            for (std::size_t i = 0; i < units.size(); ++i) {
                // On the start line a hit may begin only at a unit starting at or after from.col,
                // so it never begins inside a character.
                if (line == from.line && units[i].col < from.col) continue;
                if (auto hit = matcher.matchAt(line, i)) return hit;
            }
        }
        return std::nullopt;
    }
    // Start units are tried from last to first, and only hits that start before from and end at or
    // before it count, so the first accepted hit is the one starting latest.
    for (int line = from.line; line >= 0; --line) {
        const std::vector<Unit>& units = matcher.units(line);
        for (std::size_t i = units.size(); i-- > 0;) {
            if (line == from.line && units[i].col >= from.col) continue;
            if (auto hit = matcher.matchAt(line, i); hit && hit->end <= from) return hit;
        }
    }
    return std::nullopt;
}

std::optional<SearchHit> findText(const std::vector<std::string>& lines, std::string_view pattern,
                                  unsigned options, TextPos from) {
    // Adapts the vector to a LineSource; the lambda returns each line by value.
    return findText(
        static_cast<int>(lines.size()), [&](int line) { return lines[static_cast<std::size_t>(line)]; },
        pattern, options, from);
}

}  // namespace sorvane::platform
