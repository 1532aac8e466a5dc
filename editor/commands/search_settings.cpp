/*
 * Converts SearchOptions to the search control's option word and loads and saves the options and
 * the histories in a RegistryStore. The options are named values in section Options, and each
 * history is one Text value split into lines. Reading a history cleans it to the form pushHistory
 * produces, so a history that is read, pushed to and written back has no empty items or repeats
 * and stays within kHistoryMax.
 */
#include "editor/commands/search_settings.h"

#include <algorithm>

#include "platform/core/stringlist.h"
#include "platform/editctl/search_matcher.h"
#include "platform/settings/registry_store.h"

namespace sorvane::editor {

namespace {
constexpr std::string_view kOptions = "Options";
constexpr std::string_view kText = "Text";
}  // namespace

unsigned optionWord(const SearchOptions& options) noexcept {
    using namespace platform::search_option;
    unsigned word = 0;
    if (options.direction == 1) word |= kForward;
    if (options.matchCase) word |= kMatchCase;
    if (options.wholeWord) word |= kWholeWord;
    if (options.noMatchZenkaku) word |= kWidthAlike;
    // One box sets two matcher bits, so the word carries 128 and 256 together or neither.
    if (options.includeCRLF) word |= kIgnoreLineBreaks | kIgnoreBlanks;
    return word;
}

SearchOptions readSearchOptions(const platform::RegistryStore& store) {
    SearchOptions o;
    o.matchCase = store.readBool(kOptions, "MatchCase", false);
    o.wholeWord = store.readBool(kOptions, "WholeWord", false);
    o.noMatchZenkaku = store.readBool(kOptions, "NoMatchZenkaku", false);
    o.includeCRLF = store.readBool(kOptions, "IncludeCRLF", false);
    // A stored value other than 0, or a missing value, gives forward, so direction is always 0 or
    // 1.
    o.direction = store.readInteger(kOptions, "Direction", 1) == 0 ? 0 : 1;
    return o;
}

void writeSearchOptions(platform::RegistryStore& store, const SearchOptions& options) {
    store.writeBool(kOptions, "MatchCase", options.matchCase);
    store.writeBool(kOptions, "WholeWord", options.wholeWord);
    store.writeBool(kOptions, "NoMatchZenkaku", options.noMatchZenkaku);
    store.writeBool(kOptions, "IncludeCRLF", options.includeCRLF);
    store.writeInteger(kOptions, "Direction", options.direction);
}

std::vector<std::string> readHistory(const platform::RegistryStore& store, std::string_view section) {
    std::vector<std::string> items = platform::splitLines(store.readString(section, kText, ""));
    // A hand-edited store may hold more, empties or repeats: read them as the dialogs keep them.
    std::vector<std::string> kept;
    for (std::string& item : items) {
        // Example: the stored lines "a", "", "a", "b" are read as "a", "b".
        if (item.empty() || std::find(kept.begin(), kept.end(), item) != kept.end()) continue;
        kept.push_back(std::move(item));
        if (kept.size() == kHistoryMax) break;
    }
    return kept;
}

void writeHistory(platform::RegistryStore& store, std::string_view section,
                  const std::vector<std::string>& items) {
    platform::StringList list;
    for (const std::string& item : items)
        list.Add(item);
    store.writeString(section, kText, list.Text());
}

void pushHistory(std::vector<std::string>& items, std::string_view text) {
    if (text.empty()) return;
    // A history kept by this rule holds at most one equal item, so erasing the first match is
    // enough.
    if (auto it = std::find(items.begin(), items.end(), text); it != items.end()) items.erase(it);
    items.insert(items.begin(), std::string(text));
    // Only the tail is cut, and the tail holds the oldest items.
    if (items.size() > kHistoryMax) items.resize(kHistoryMax);
}

}  // namespace sorvane::editor
