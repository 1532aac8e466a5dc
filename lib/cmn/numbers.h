#pragma once
// The one rule for numbers that come from ini keys and command-line switches: a value that is not
// a number never ends a program.
// - An ini key that is not a number (an empty value included) takes its default, and a trace line
//   names the file's section and key and the value found. A missing key takes its default quietly.
// - A switch whose value is not a number is reported once per run in a message in Japanese that
//   names the switch (platform notifyUser: a message box in a window program), and then takes its
//   default. A missing switch, or one without a value, takes its default quietly.
// - A number outside the range (or outside 32 bits, for every form) is told apart from a value
//   that is not a number: the message or trace line names the range, then the default is used.
// Numbers are read with the run time's integer rules: decimal with an optional sign and blanks
// around it, or hexadecimal after "$" or "0x", within 32 bits.
//
// The forms without a trace object write to the program's own (ap00Cmn.objParts); those without
// an argument list read the program's own arguments.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {
class IniFile;
}

namespace sorvane::lib {

class TZuParts;

// Inclusive bounds of an accepted number.
struct IntRange {
    int min = 0;
    int max = 0;
    bool contains(int value) const noexcept { return value >= min && value <= max; }
};

// The number a text holds; nothing for a text that is not one (an empty text too).
std::optional<int> ParseInteger(std::string_view text) noexcept;

// The windows' character-size boxes ("文字") hold 6 to 24 points.
inline constexpr IntRange kCharSizeRange{6, 24};

// CharSize as the windows take the key: a size above the boxes' range is their largest, so that
// the font, the box and the key written back agree; a size below it (0: not set) stays, and the
// window takes its automatic size.
constexpr int CharSizeInBox(int charSize) noexcept {
    return charSize > kCharSizeRange.max ? kCharSizeRange.max : charSize;
}

// --- ini keys ------------------------------------------------------------------------------------

int IniInteger(const platform::IniFile& ini, std::string_view section, std::string_view key,
               int defaultValue);
int IniInteger(const platform::IniFile& ini, std::string_view section, std::string_view key, int defaultValue,
               IntRange range);
// The same with the trace object given (the trace object's own settings, read before it is the
// program's).
int IniInteger(const platform::IniFile& ini, std::string_view section, std::string_view key, int defaultValue,
               TZuParts* trace);

// The trace line of a key that is not a number (or is outside its range), as IniInteger writes it.
std::string BadKeyTraceLine(std::string_view section, std::string_view key, std::string_view value,
                            int defaultValue, const std::optional<IntRange>& range = std::nullopt);

// --- switches ------------------------------------------------------------------------------------

// The value of the switch (SwitchValue: the first argument that begins with it, any letter case).
int SwitchInteger(std::string_view switchText, int defaultValue);
int SwitchInteger(std::string_view switchText, int defaultValue, const std::vector<std::string>& args);
int SwitchInteger(std::string_view switchText, int defaultValue, IntRange range,
                  const std::vector<std::string>& args);

// A key that a switch of the same name overrides ("-WrapByte" for WrapByte): the switch's value
// when it is given and not empty, else the key; each side with its own rule above. A switch that
// is not a number falls back to the key (and the key to `defaultValue`).
int KeyOrSwitchInteger(const platform::IniFile& ini, std::string_view section, std::string_view key,
                       std::string_view switchText, int defaultValue, const std::vector<std::string>& args);
int KeyOrSwitchInteger(const platform::IniFile& ini, std::string_view section, std::string_view key,
                       std::string_view switchText, int defaultValue, IntRange range,
                       const std::vector<std::string>& args);

// For a program that finds a switch's value its own way: the number `value` holds; otherwise the
// report (once per switch in a run) and `defaultValue`. An empty value is the default, unreported.
int SwitchValueInteger(std::string_view switchText, std::string_view value, int defaultValue);
int SwitchValueInteger(std::string_view switchText, std::string_view value, int defaultValue, IntRange range);

// For a switch the user gave whole but without its value where the program reads a shorter
// switch instead ("-Level" read as "-L" with "evel"): the report (once per switch in a run) names
// the switch as given, and the default is used.
int SwitchWithoutValue(std::string_view switchText, int defaultValue);
// "起動オプション -Level に値がありません。" CR LF "既定の値 256 を使います。"
std::string MissingSwitchValueMessage(std::string_view switchText, int defaultValue);

// The message for a switch whose value is not a number (code page 932), e.g.
// "起動オプション -TocPoint の値「abc」は数値ではありません。" CR LF "既定の値 2 を使います。"
// (a number outside `range`: "の値「99」は 0 から 20 までの数ではありません。"; one outside 32 bits:
// "の値「99999999999」は -2147483648 から 2147483647 までの数ではありません。").
std::string BadSwitchMessage(std::string_view switchText, std::string_view value, int defaultValue,
                             const std::optional<IntRange>& range = std::nullopt);

// Forgets which switches were reported, so the next bad value of each is reported again (a test
// that starts afresh).
void ForgetReportedSwitches();

}  // namespace sorvane::lib
