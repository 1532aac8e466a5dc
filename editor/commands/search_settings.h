#pragma once
// The options and histories of the search dialogs, kept in the user's registry store under the key
// of the editor control's own search dialog. The history rule and the option word are pure.

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {
class RegistryStore;
}

namespace sorvane::editor {

// The registry key of the search options and histories.
inline constexpr std::string_view kSearchRegistryKey =
    "\\Software\\marlo.venteri\\Velmora\\TStrings Property Editor";
inline constexpr std::string_view kSearchItemsSection = "SearchItems";
inline constexpr std::string_view kReplaceItemsSection = "ReplaceItems";

// Texts a history keeps at most.
inline constexpr std::size_t kHistoryMax = 32;

// Bits of the option word that only the replace command uses.
namespace replace_option {
inline constexpr unsigned kReplaceOne = 16;
inline constexpr unsigned kReplaceAll = 32;
inline constexpr unsigned kConfirm = 64;
}  // namespace replace_option

// The stored options (section Options).
struct SearchOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool noMatchZenkaku = false;  // full-width and half-width alike
    bool includeCRLF = false;     // line breaks and blanks between the characters ignored
    int direction = 1;            // 1 forward, 0 backward

    bool operator==(const SearchOptions&) const = default;
};

// The option word of the options: bits 1 (forward), 2, 4, 8, and 128 + 256 together.
unsigned optionWord(const SearchOptions& options) noexcept;

SearchOptions readSearchOptions(const platform::RegistryStore& store);
void writeSearchOptions(platform::RegistryStore& store, const SearchOptions& options);

// A history (value Text of its section): one text a line, newest first.
std::vector<std::string> readHistory(const platform::RegistryStore& store, std::string_view section);
void writeHistory(platform::RegistryStore& store, std::string_view section,
                  const std::vector<std::string>& items);

// Moves `text` to the front of the history: its first equal item (compared with case) goes, the
// text is put first and the oldest item leaves when more than kHistoryMax remain. An empty text
// changes nothing.
void pushHistory(std::vector<std::string>& items, std::string_view text);

}  // namespace sorvane::editor
