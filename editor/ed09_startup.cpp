/*
 * Pure start-up decisions for the editor window: each function turns the program name, the
 * arguments, ini values or the application globals into a value the window then applies. Settings
 * go through settingValue, where a non-empty switch value wins over the ini key, which wins over
 * the default. readSettings gathers the general settings and uses procIdsFrom to turn the
 * func01..func20 keys into processing ids. chooseStartDocument, badDocumentMessage and
 * windowCaption decide which document opens and what the window shows.
 */
#include "editor/ed09_startup.h"

#include <algorithm>
#include <array>
#include <optional>

#include "editor/toc.h"
#include "lib/cmn/about.h"
#include "lib/cmn/aliases.h"
#include "lib/cmn/external_editor.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/process/starter.h"
#include "platform/settings/ini_file.h"

namespace sorvane::editor {

// The comparison ignores case. A matching name replaces the whole info, including the nameProg
// just set; any other name keeps the default info with nameProg as given.
EdModeInfo modeFromProgramName(std::string_view programName) {
    EdModeInfo info;
    const std::string upper = platform::UpperCase(programName);
    info.nameProg = std::string(programName);
    if (upper == "ORRINDEL") {
        info = {kModeOrrindel, "Orrindel", true, "Orrindel",
                platform::ansi("ツリーテキストのエディタ・ランチャー") + "\r\n"};
    } else if (upper == "QUIREL") {
        info = {kModeQuirel, "Quirel", true, platform::ansi("ツリーテキストQuirel"),
                platform::ansi("ツリーテキストのエディタ") + "\r\n"};
    } else if (upper == "QUIRVIEW") {
        info = {kModeQuirview, "Quirview", true, "Quirview",
                platform::ansi("ツリーテキストのビュワー") + "\r\n"};
    }
    return info;
}

// Without a switch value, the default path is expanded only when that file exists. A named file
// missing as given but found under dirProgD is taken from there instead.
IniChoice chooseIniFile(std::string_view iniSwitchValue, const lib::AppGlobals& globals) {
    IniChoice choice;
    if (iniSwitchValue.empty()) {
        choice.pathIni = globals.dirIni + globals.nameProg + ".ini";
        if (platform::fileExists(choice.pathIni)) choice.pathIni = platform::ExpandFileName(choice.pathIni);
        return choice;
    }
    choice.named = true;
    std::string path(iniSwitchValue);
    const std::string beside = globals.dirProgD + std::string(iniSwitchValue);
    if (!platform::fileInfo(path) && platform::fileInfo(beside)) path = beside;
    choice.pathIni = platform::ExpandFileName(path);
    return choice;
}

// An empty switchText skips the command line, and a switch given with an empty value also falls
// back to the ini key.
std::string settingValue(const platform::IniFile& ini, std::string_view section, std::string_view key,
                         std::string_view switchText, std::string_view defaultValue, const Arguments& args) {
    if (!switchText.empty()) {
        std::string value = lib::SwitchValue(switchText, args);
        if (!value.empty()) return value;
    }
    return ini.readString(section, key, defaultValue);
}

std::string defaultFontName() {
    return platform::ansi("ＭＳ ゴシック");
}

EdIniGet readIniGet(const platform::IniFile& ini, std::string_view section, const Arguments& args) {
    EdIniGet get;
    get.formTop = lib::IniInteger(ini, section, "FormTop", -1);
    get.formLeft = lib::IniInteger(ini, section, "FormLeft", -1);
    get.formHeight = lib::IniInteger(ini, section, "FormHeight", -1);
    get.formWidth = lib::IniInteger(ini, section, "FormWidth", -1);
    get.flgMenu = lib::IniInteger(ini, section, "FlgMenu", 0) != 0;
    get.fontName = ini.readString(section, "Font", defaultFontName());
    get.charSize = lib::CharSizeInBox(lib::IniInteger(ini, section, "CharSize", 0));
    // The text is upper-cased before it is classified, and only the fixed kind keeps the text
    // itself.
    const std::string idxBase =
        platform::UpperCase(settingValue(ini, section, "IdxBase", "-IdxBase", "YY.MM.DD", args));
    get.idxBaseKind = idxBaseKindOf(idxBase);
    if (get.idxBaseKind == kIdxBaseFixed) get.idxBaseText = idxBase;
    return get;
}

// The setting is used only when it names an existing directory; otherwise the system temporary
// folder is used. Either way the result has no trailing delimiter.
std::string chooseTmpDir(std::string_view setting) {
    if (!setting.empty() && platform::directoryExists(setting))
        return platform::ExcludeTrailingPathDelimiter(platform::ExpandFileName(setting));
    return platform::ExcludeTrailingPathDelimiter(platform::temporaryFolder());
}

std::vector<int> procIdsFrom(const std::vector<std::string>& funcValues,
                             std::vector<std::size_t>* notNumbers) {
    std::vector<int> ids;
    bool anyValue = false;
    for (std::size_t k = 0; k < funcValues.size(); ++k) {
        const std::string& value = funcValues[k];
        if (value.empty()) continue;
        // Entries whose two characters from position 5 do not parse are recorded by index for the
        // caller and count as no value.
        const std::optional<int> id = lib::ParseInteger(platform::Copy(value, 5, 2));
        if (!id) {
            if (notNumbers) notNumbers->push_back(k);
            continue;
        }
        anyValue = true;
        // A parsed id outside 1..18 still counts as a value but adds nothing, so keys holding only
        // such ids give an empty list, not the default.
        if (*id >= 1 && *id <= 18) ids.push_back(*id);
    }
    // Only when every entry is empty or unparsable does the list fall back to ids 1-4.
    if (!anyValue) ids = {1, 2, 3, 4};
    return ids;
}

std::string procItemText(int id) {
    // Slot 0 is a placeholder so that ids 1-18 index the table directly.
    static constexpr std::array<const char*, 19> kTexts = {
        "",
        "色付・Point様式",
        "色付・階層様式",
        "色無・Point様式",
        "色無・階層様式",
        "日付挿入 YYYY.MM.DD",
        "日付挿入 YY.MM.DD",
        "日付挿入 YYYY.KSY",
        "日付挿入 YY.KSY",
        "時刻挿入 hh:mm:ss",
        "時刻挿入 hh:mm",
        "INIファイルを階層化",
        "INIファイルを非階層化",
        "1.2_2変換",
        "HTML出力",
        "重複行の削除",
        "空白行の削除",
        "行末の空白削除",
        "行頭の.Xへ空白挿入",
    };
    if (id < 1 || id > 18) return {};
    return platform::ansi(kTexts[static_cast<std::size_t>(id)]);
}

EdSettings readSettings(const platform::IniFile& ini, std::string_view section, const Arguments& args,
                        std::string_view titleProg) {
    EdSettings s;
    s.preLines = lib::IniInteger(ini, section, "preLines", 0);
    s.titleEd = settingValue(ini, section, "Title", "-Title", titleProg, args);
    s.jumpText = lib::SwitchValue("-Jump", args);
    s.tocPoint = lib::KeyOrSwitchInteger(ini, section, "TocPoint", "-TocPoint", 2, {0, kTocMaxLevel}, args);
    s.pathEditor = lib::ExternalEditorCommand(settingValue(ini, section, "Editor", "-Editor", "", args));
    s.dirTmp = chooseTmpDir(settingValue(ini, section, "TmpDir", "-TmpDir", "", args));
    s.tabSpaceCount =
        lib::KeyOrSwitchInteger(ini, section, "TabSpaceCount", "-TabSpaceCount", 4, kTabSpaceRange, args);
    s.wrapByte = lib::KeyOrSwitchInteger(ini, section, "WrapByte", "-WrapByte", 80, kWrapByteRange, args);
    s.wordWrap = settingValue(ini, section, "WordWrap", "-WordWrap", "OFF", args) == "ON";
    s.flgExpand = settingValue(ini, section, "IniExpand", "-IniExpand", "ON", args) == "ON";
    s.flg2Space = settingValue(ini, section, "2Space", "-2Space", "ON", args) == "ON";

    std::vector<std::string> funcKeys;
    std::vector<std::string> funcValues;
    // Keys are zero-padded, so n = 7 gives func07. funcKeys stays index-aligned with funcValues,
    // which lets each notNumbers index name its key in the trace.
    for (int n = 1; n <= 20; ++n) {
        funcKeys.push_back("func" + std::string(n < 10 ? "0" : "") + std::to_string(n));
        funcValues.push_back(ini.readString(section, funcKeys.back(), ""));
    }
    std::vector<std::size_t> notNumbers;
    s.procIds = procIdsFrom(funcValues, &notNumbers);
    // Bad keys are traced only when the parts object exists.
    if (lib::ap00Cmn.objParts) {
        for (std::size_t k : notNumbers)
            lib::ap00Cmn.objParts->Track(lib::BadKeyTraceLine(section, funcKeys[k], funcValues[k], 0));
    }

    s.tocWidth = lib::IniInteger(ini, section, "TocWidth", -1);

    // A switch found as -Edit, with -Editor passed as the exception, turns editing on whatever the
    // ModEdit key says.
    if (lib::FindSwitchExcept("-Edit", "-Editor", args) == "-Edit")
        s.modEdit = "ON";
    else
        s.modEdit = platform::UpperCase(ini.readString(section, "ModEdit", "OFF"));
    return s;
}

// For example, a window 900 wide gives 300, while narrow windows get kMinDefaultTocWidth.
int defaultTocWidth(int windowWidth) noexcept {
    return std::max(kMinDefaultTocWidth, windowWidth / 3);
}

// kModeOrrindel always edits, kModeQuirel follows ModEdit being ON, and kModeQuirview keeps the
// current state. Every other mode, kModeEmbedded included, starts without editing.
bool editModeAtStart(int edMode, std::string_view modEdit, bool current) noexcept {
    switch (edMode) {
        case kModeOrrindel:
            return true;
        case kModeQuirel:
            return modEdit == "ON";
        case kModeQuirview:
            return current;
        default:
            return false;
    }
}

std::string defaultDocumentPath(const lib::AppGlobals& globals) {
    return globals.dirZust + globals.nameProg + "31" + ".zurm";
}

std::string badDocumentMessage(std::string_view nameProg, std::string_view named) {
    // The named path is resolved and expanded before the failure reason is looked up for it.
    const std::string path = platform::ExpandFileName(platform::resolveDataPath(named));
    return std::string(nameProg) + platform::ansi(".exe 正しいファイルを指定してください") + "\r\n" +
           platform::failureMessage(platform::Failure::OpenFile, path, platform::notAFileReason(path));
}

StartDocument chooseStartDocument(std::string_view fileSwitchValue, const Arguments& args,
                                  const lib::AppGlobals& globals) {
    StartDocument doc;
    std::string named(fileSwitchValue);
    // The switch value wins over the first positional argument.
    if (named.empty() && args.size() > 1) named = args[1];

    if (!named.empty()) {
        if (platform::fileExists(named, platform::PathSpelling::FromData)) {
            doc.found = true;
            doc.pathZust = named;
        } else {
            doc.badArgument = true;
            doc.named = named;
        }
    } else {
        doc.pathZust = defaultDocumentPath(globals);
        doc.found = platform::fileExists(doc.pathZust);
        // The default document is used only when it exists; otherwise pathZust stays empty.
        if (!doc.found) doc.pathZust.clear();
    }
    if (!doc.pathZust.empty()) doc.pathZust = lib::ShellPath(doc.pathZust);
    return doc;
}

std::string aboutSeriesLine(std::string_view nameProg) {
    const std::string upper = platform::UpperCase(nameProg);
    // The four listed names get the launcher-part wording, the next name gets the launcher
    // wording, and every other name gets the member wording.
    if (upper == "VANTROPE" || upper == "LINKWELL" || upper == "CHIMEREL" || upper == "FOLIANT")
        return lib::SeriesLine(lib::SeriesWording::LauncherPart);
    if (upper == "QUAYMARK") return lib::SeriesLine(lib::SeriesWording::Launcher);
    return lib::SeriesLine(lib::SeriesWording::Member);
}

std::string windowCaption(int edMode, std::string_view titleEd, std::string_view nameZust, bool found) {
    // For example, titleEd "T" with nameZust "a.zurm" and a found document gives "T - a.zurm".
    if (edMode == kModeEmbedded || !found) return std::string(titleEd);
    return std::string(titleEd) + " - " + std::string(nameZust);
}

}  // namespace sorvane::editor
