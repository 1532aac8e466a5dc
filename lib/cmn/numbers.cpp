/*
 * Reads integers from ini keys and switches through one fallback chain. ParseInteger turns the
 * text into a number, and inRange drops one outside the requested range. On failure the default is
 * used, with a trace line for a key or a once-per-run notice for a switch. The two message
 * builders share missedRange, which tells an out-of-range or over-32-bit number from text that is
 * no number at all. The set of reported switches lives for the whole run until
 * ForgetReportedSwitches clears it.
 */
#include "lib/cmn/numbers.h"

#include <limits>
#include <set>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/notice.h"
#include "platform/core/pascal.h"
#include "platform/fs/program.h"
#include "platform/settings/ini_file.h"

namespace sorvane::lib {

namespace {

// A value quoted in a message or a trace line is cut here: it came from outside.
constexpr std::size_t kMaxQuotedBytes = 64;

// The whole int range, named when a number text overflows 32 bits and no range was asked for.
constexpr IntRange kIntRange{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};

// A missing number or a missing range passes through unchanged. Only a number outside a given
// range becomes nothing: with kCharSizeRange, 30 gives nothing and 12 stays 12.
std::optional<int> inRange(std::optional<int> number, const std::optional<IntRange>& range) {
    if (number && range && !range->contains(*number)) return std::nullopt;
    return number;
}

// Written as a whole number, whatever its size: blanks, a sign, digits ("$" or "0x" and hex digits).
bool isNumberText(std::string_view text) {
    // Blanks and tabs are cut at both ends, so "  -0x1F " is read as "-0x1F". A text of blanks
    // alone is not a number.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // One sign is allowed before either hex prefix, so "-$FF" and "+0x10" both pass.
    if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
    bool hex = false;
    if (text.starts_with('$')) {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    // A sign or prefix with no digits after it, such as "-" or "$", is not a number.
    if (text.empty()) return false;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // Hex letters count only after a prefix, so "1F" fails while "$1F" passes.
        if (!digit && !(hex && hexLetter)) return false;
    }
    // There is no length check, so "99999999999" passes here though no int holds it. That is how
    // missedRange tells overflow apart.
    return true;
}

// The range a number text lies outside of: the given range, else (a number too large for 32 bits)
// the 32-bit range; nothing for a text that is not a number.
std::optional<IntRange> missedRange(std::string_view value, const std::optional<IntRange>& range) {
    // A text that parses failed only because of `range`, so that range is the one named.
    if (ParseInteger(value)) return range;
    // Number-shaped text that did not parse overflowed 32 bits. With a range given, that range is
    // named instead: "99999999999" with 0..20 names 0..20, and without a range it names
    // -2147483648..2147483647.
    if (isNumberText(value)) return range ? range : kIntRange;
    return std::nullopt;
}

// The switches reported in this run, upper-cased.
std::set<std::string>& reportedSwitches() {
    // A function-local static, built on first use and shared by every caller for the rest of the
    // process.
    static std::set<std::string> reported;
    return reported;
}

int keyInteger(const platform::IniFile& ini, std::string_view section, std::string_view key, int defaultValue,
               const std::optional<IntRange>& range, TZuParts* trace) {
    // A missing key is the default with no trace. A key that is present but empty goes on and is
    // traced, since ParseInteger rejects empty text.
    if (!ini.valueExists(section, key)) return defaultValue;
    const std::string value = ini.readString(section, key, "");
    if (const std::optional<int> number = inRange(ParseInteger(value), range)) return *number;
    // With a null trace object the default is still returned, but nothing is written.
    if (trace) trace->Track(BadKeyTraceLine(section, key, value, defaultValue, range));
    return defaultValue;
}

// Tells `message` once per switch in a run.
void reportSwitch(std::string_view switchText, const std::string& message) {
    // insert answers false when the upper-cased switch is already there, so "-level" and "-Level"
    // share one report.
    if (reportedSwitches().insert(platform::UpperCase(switchText)).second) platform::notifyUser(message);
}

int valueInteger(std::string_view switchText, std::string_view value, int defaultValue,
                 const std::optional<IntRange>& range) {
    // An empty value returns the default unreported.
    if (value.empty()) return defaultValue;
    if (const std::optional<int> number = inRange(ParseInteger(value), range)) return *number;
    reportSwitch(switchText, BadSwitchMessage(switchText, value, defaultValue, range));
    return defaultValue;
}

int keyOrSwitch(const platform::IniFile& ini, std::string_view section, std::string_view key,
                std::string_view switchText, int defaultValue, const std::optional<IntRange>& range,
                const std::vector<std::string>& args) {
    // The key's value, already range-checked, becomes the switch's default. For example, key 5
    // with switch value "abc" gives 5 after the notice.
    const int fromKey = keyInteger(ini, section, key, defaultValue, range, ap00Cmn.objParts);
    return valueInteger(switchText, SwitchValue(switchText, args), fromKey, range);
}

}  // namespace

std::optional<int> ParseInteger(std::string_view text) noexcept {
    int value = 0;
    // Whatever TryStrToInt leaves in `value` on failure is discarded; only a success yields a
    // number.
    if (!platform::TryStrToInt(text, value)) return std::nullopt;
    return value;
}

int IniInteger(const platform::IniFile& ini, std::string_view section, std::string_view key,
               int defaultValue) {
    return keyInteger(ini, section, key, defaultValue, std::nullopt, ap00Cmn.objParts);
}

int IniInteger(const platform::IniFile& ini, std::string_view section, std::string_view key, int defaultValue,
               IntRange range) {
    return keyInteger(ini, section, key, defaultValue, range, ap00Cmn.objParts);
}

int IniInteger(const platform::IniFile& ini, std::string_view section, std::string_view key, int defaultValue,
               TZuParts* trace) {
    return keyInteger(ini, section, key, defaultValue, std::nullopt, trace);
}

std::string BadKeyTraceLine(std::string_view section, std::string_view key, std::string_view value,
                            int defaultValue, const std::optional<IntRange>& range) {
    const std::optional<IntRange> missed = missedRange(value, range);
    // For example, section Main, key WrapByte, value "x" and default 80 give
    // "IniInteger():P90:[Main]WrapByte=[x] is not a number, default 80".
    const std::string what =
        missed ? "is outside " + std::to_string(missed->min) + ".." + std::to_string(missed->max)
               : std::string("is not a number");
    return "IniInteger():P90:[" + std::string(section) + "]" + std::string(key) + "=[" +
           platform::cutBytes(value, kMaxQuotedBytes) + "] " + what + ", default " +
           std::to_string(defaultValue);
}

int SwitchInteger(std::string_view switchText, int defaultValue) {
    // Takes the process's own arguments and hands them to the list-taking form.
    return SwitchInteger(switchText, defaultValue, platform::programArguments());
}

int SwitchInteger(std::string_view switchText, int defaultValue, const std::vector<std::string>& args) {
    return valueInteger(switchText, SwitchValue(switchText, args), defaultValue, std::nullopt);
}

int SwitchInteger(std::string_view switchText, int defaultValue, IntRange range,
                  const std::vector<std::string>& args) {
    return valueInteger(switchText, SwitchValue(switchText, args), defaultValue, range);
}

int KeyOrSwitchInteger(const platform::IniFile& ini, std::string_view section, std::string_view key,
                       std::string_view switchText, int defaultValue, const std::vector<std::string>& args) {
    return keyOrSwitch(ini, section, key, switchText, defaultValue, std::nullopt, args);
}

int KeyOrSwitchInteger(const platform::IniFile& ini, std::string_view section, std::string_view key,
                       std::string_view switchText, int defaultValue, IntRange range,
                       const std::vector<std::string>& args) {
    return keyOrSwitch(ini, section, key, switchText, defaultValue, range, args);
}

int SwitchValueInteger(std::string_view switchText, std::string_view value, int defaultValue) {
    return valueInteger(switchText, value, defaultValue, std::nullopt);
}

int SwitchValueInteger(std::string_view switchText, std::string_view value, int defaultValue,
                       IntRange range) {
    return valueInteger(switchText, value, defaultValue, range);
}

std::string BadSwitchMessage(std::string_view switchText, std::string_view value, int defaultValue,
                             const std::optional<IntRange>& range) {
    const std::optional<IntRange> missed = missedRange(value, range);
    // The same missedRange choice as the trace line picks between the range wording and the
    // not-a-number wording.
    const std::string what = missed ? platform::ansi("」は ") + std::to_string(missed->min) +
                                          platform::ansi(" から ") + std::to_string(missed->max) +
                                          platform::ansi(" までの数ではありません。")
                                    : platform::ansi("」は数値ではありません。");
    return platform::ansi("起動オプション ") + std::string(switchText) + platform::ansi(" の値「") +
           platform::cutBytes(value, kMaxQuotedBytes) + what + "\r\n" + platform::ansi("既定の値 ") +
           std::to_string(defaultValue) + platform::ansi(" を使います。");
}

int SwitchWithoutValue(std::string_view switchText, int defaultValue) {
    // This goes through the same report set as bad values, so a missing value and a bad value of
    // one switch share a single report per run.
    reportSwitch(switchText, MissingSwitchValueMessage(switchText, defaultValue));
    return defaultValue;
}

std::string MissingSwitchValueMessage(std::string_view switchText, int defaultValue) {
    return platform::ansi("起動オプション ") + std::string(switchText) +
           platform::ansi(" に値がありません。") + "\r\n" + platform::ansi("既定の値 ") +
           std::to_string(defaultValue) + platform::ansi(" を使います。");
}

void ForgetReportedSwitches() {
    // Only the report set is reset; values already read are unchanged.
    reportedSwitches().clear();
}

}  // namespace sorvane::lib
