/*
 * Builds and queries the command table. ResetCommandTable gives entries 1..20 their ids, names
 * 1..11 from the Japanese table, and enables some entries outright and others by settings; it then
 * empties the box order. FillCommandBox must run next: it walks the entries in id order, gives
 * each enabled and available entry the next box position, and sets every entry's window state.
 * boxItems and idAt only read the order that FillCommandBox left.
 */
#include "programs/calmira/ap_commands.h"

#include "platform/core/cp932.h"

namespace sorvane::calmira {

std::vector<std::string> CommandTable::boxItems() const {
    std::vector<std::string> items;
    for (std::int32_t id : cmdIndex) {
        items.push_back(tblFunc[static_cast<std::size_t>(id)].name);
    }
    return items;
}

std::int32_t CommandTable::idAt(int position) const noexcept {
    // Any position outside the box gives 0, which is no command id because ids start at 1. For
    // example, currentIndex -1 of an empty combo box gives 0.
    if (position < 0 || position >= static_cast<int>(cmdIndex.size())) {
        return 0;
    }
    return cmdIndex[static_cast<std::size_t>(position)];
}

void ResetCommandTable(CommandTable& table, const CalmiraSettings& settings) {
    static const char* const kNames[] = {
        "スタート画面",         "タイマー画面",         "ファイル確認", "全日ファイル表示",
        "Nowファイル表示",      "ストップウォッチ画面", "リネーム画面", "画像キャプチャー画面",
        "スタートメニュー追加", "Ｋ暦Ｇ暦切替",         "INI保存",
    };
    // Entries 12..20 get an id and state 1 here, but no name, and they are never enabled below, so
    // they never reach the box.
    for (int i = 1; i <= kFuncEntries; ++i) {
        table.tblFunc[static_cast<std::size_t>(i)] = TYP_FUNC{i, false, kNotOffered, {}};
    }
    for (int i = 1; i <= 11; ++i) {
        table.tblFunc[static_cast<std::size_t>(i)].name = platform::ansi(kNames[i - 1]);
    }
    for (int id : {kCmdTimer, kCmdFileCheck, kCmdAllDaysFile, kCmdNowFile, kCmdKGSwitch, kCmdIniSave}) {
        table.tblFunc[static_cast<std::size_t>(id)].enabled = true;
    }
    table.tblFunc[kCmdStart].enabled = settings.funcStart == "ON";
    table.tblFunc[kCmdStopWatch].enabled = settings.funcStopWatch == "ON";
    table.tblFunc[kCmdReName].enabled = settings.funcReName == "ON";
    table.tblFunc[kCmdCapture].enabled = settings.funcCapture == "ON";
    table.tblFunc[kCmdStartAdd].enabled = settings.funcStartAdd == "ON";
    // The box stays empty until FillCommandBox fills it, so idAt returns 0 for every position in
    // between.
    table.cmdIndex.clear();
}

void FillCommandBox(CommandTable& table, bool (*available)(std::int32_t id)) {
    table.cmdIndex.clear();
    for (int i = 1; i <= kFuncEntries; ++i) {
        TYP_FUNC& entry = table.tblFunc[static_cast<std::size_t>(i)];
        // A null `available` counts every enabled entry as built in.
        if (entry.enabled && (available == nullptr || available(entry.id))) {
            table.cmdIndex.push_back(entry.id);
            entry.state = kNotBuilt;
        } else {
            entry.state = kNotOffered;
        }
    }
}

}  // namespace sorvane::calmira
