// Arbitrary bytes as an ini file: read a few keys, write one, read it back, and check that the
// write changed nothing else a reader can see.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/settings/ini_text.h"

using sorvane::platform::IniText;
using sorvane::platform::sameIniName;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const IniText text(bytes);

    // Names from the file itself and a few fixed ones (one in code page 932).
    std::vector<std::string> sections = text.sections();
    if (sections.size() > 4) sections.resize(4);
    sections.push_back("Fuzz");
    sections.push_back("\x90\xdd\x92\xe8");  // "設定"
    std::vector<std::pair<std::string, std::string>> keys;
    for (const std::string& section : sections) {
        std::vector<std::string> names = text.keys(section);
        if (names.size() > 4) names.resize(4);
        names.push_back("Key");
        for (const std::string& key : names)
            keys.emplace_back(section, key);
    }
    std::vector<std::optional<std::string>> before;
    for (const auto& [section, key] : keys)
        before.push_back(text.value(section, key));

    // The value written: a slice of the input without line breaks, blanks or quotes at its ends.
    std::string value = bytes.substr(0, bytes.size() % 24);
    for (char& c : value)
        if (c == '\r' || c == '\n') c = '_';
    while (!value.empty() && (static_cast<unsigned char>(value.front()) <= 0x20 || value.front() == '"' ||
                              value.front() == '\''))
        value.erase(0, 1);
    while (!value.empty() &&
           (static_cast<unsigned char>(value.back()) <= 0x20 || value.back() == '"' || value.back() == '\''))
        value.pop_back();

    const std::size_t pick = size % keys.size();
    const auto& [section, key] = keys[pick];
    IniText written = text;
    try {
        written.set(section, key, value);
    } catch (const std::invalid_argument&) {
        return 0;  // a name taken from the file that a write cannot hold
    }
    FUZZ_CHECK(written.value(section, key) == value);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const bool same = sameIniName(keys[i].first, section) && sameIniName(keys[i].second, key);
        if (!same) FUZZ_CHECK(written.value(keys[i].first, keys[i].second) == before[i]);
    }
    // Reading the written text afresh agrees, also after a second value of another length was set
    // in place (the lines after it moved).
    FUZZ_CHECK(IniText(written.bytes()).value(section, key) == value);
    const auto& [otherSection, otherKey] = keys[(pick + 1) % keys.size()];
    try {
        written.set(otherSection, otherKey, value + "+");
    } catch (const std::invalid_argument&) {
        return 0;
    }
    const IniText afresh(written.bytes());
    for (std::size_t i = 0; i < keys.size(); ++i)
        FUZZ_CHECK(written.value(keys[i].first, keys[i].second) ==
                   afresh.value(keys[i].first, keys[i].second));
    FUZZ_CHECK(written.sections() == afresh.sections());

    written.removeKey(section, key);
    FUZZ_CHECK(!written.hasKey(section, key));
    return 0;
}
