/*
 * Rebuilds the Chromium flags word by word. wordsOf splits them at blanks, languageOf picks out
 * language switches, and namesLanguage drops those that name no language. A "--lang=ja" is
 * appended when no valid switch is left. prepareWebEngine writes the result back to the
 * environment and, for root, switches the sandbox off.
 */
#include "platform/app/web_engine_start.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace sorvane::platform {

namespace {

constexpr std::string_view kLangSwitch = "--lang";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "ja", "en-US", "zh_TW", "es-419": two or three letters, then parts of one to eight letters or
// digits, each after "-" or "_".
bool namesLanguage(std::string_view tag) {
    std::size_t at = 0;
    while (at < tag.size() && isLetter(tag[at]))
        ++at;
    // The first run of letters must be two or three long: "e-US" stops after one, and "engl" after
    // four.
    if (at < 2 || at > 3) return false;
    while (at < tag.size()) {
        if (tag[at] != '-' && tag[at] != '_') return false;
        const std::size_t start = ++at;
        while (at < tag.size() && (isLetter(tag[at]) || isDigit(tag[at])))
            ++at;
        // Each part after a separator needs one to eight letters or digits, so "en-" and "en--US"
        // fail.
        if (at == start || at - start > 8) return false;
    }
    return true;
}

// The words of the flags, as Qt WebEngine splits them (at blanks; no quoting).
std::vector<std::string_view> wordsOf(std::string_view flags) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < flags.size()) {
        while (at < flags.size() && isBlank(flags[at]))
            ++at;
        const std::size_t start = at;
        while (at < flags.size() && !isBlank(flags[at]))
            ++at;
        if (at > start) words.push_back(flags.substr(start, at - start));
    }
    return words;
}

// The value of a language switch ("--lang=xx": "xx"; "--lang": ""); nothing for another word.
std::optional<std::string_view> languageOf(std::string_view word) {
    if (word.substr(0, kLangSwitch.size()) != kLangSwitch) return std::nullopt;
    // "--lang" alone yields an empty value, which namesLanguage rejects; "--language" fails the
    // "=" test below and passes through as an ordinary word.
    if (word.size() == kLangSwitch.size()) return std::string_view();
    if (word[kLangSwitch.size()] != '=') return std::nullopt;
    return word.substr(kLangSwitch.size() + 1);
}

}  // namespace

std::string webEngineFlagsWithLanguage(std::string_view flags) {
    std::string result;
    bool chosen = false;
    for (const std::string_view word : wordsOf(flags)) {
        const std::optional<std::string_view> language = languageOf(word);
        if (language && !namesLanguage(*language)) continue;
        // For example, "--foo --lang= --lang=de" skips "--lang=", keeps "--lang=de" and sets
        // chosen, which gives "--foo --lang=de".
        chosen = chosen || language.has_value();
        if (!result.empty()) result += ' ';
        result += word;
    }
    if (chosen) return result;
    if (!result.empty()) result += ' ';
    // With nothing chosen, "--foo" becomes "--foo --lang=ja", and empty flags become "--lang=ja".
    return result + std::string(kLangSwitch) + "=" + kWebEngineLanguage;
}

bool prepareWebEngine() {
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const std::string withLanguage = webEngineFlagsWithLanguage(flags != nullptr ? flags : "");
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", withLanguage.c_str(), 1);
    if (::geteuid() != 0) return false;
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    return true;
}

}  // namespace sorvane::platform
