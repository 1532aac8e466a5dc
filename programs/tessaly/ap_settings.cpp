/*
 * Reads and writes Tessaly's ini section and works out where the external editor's hand-over file
 * goes. readSettings fills a TessalySettings from the section, each key with its default, and lets
 * a "-ScType" argument win over the ini's ScType. writeSettings writes back only the placement,
 * the two pane widths and ModExt, all within one writeBatch call. newIniHeader returns the comment
 * lines for a newly created ini file, converted with platform::ansi.
 */
#include "programs/tessaly/ap_settings.h"

#include "lib/cmn/numbers.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/paths.h"
#include "platform/fs/workfiles.h"
#include "platform/settings/ini_file.h"

namespace sorvane::tessaly {

// A size or position that is absent stays -1, which placementFor takes as "work it out
// automatically".
TessalySettings readSettings(const platform::IniFile& ini, const std::string* scTypeSwitch) {
    const std::string_view section = kNameProg;
    TessalySettings s;
    s.editor = ini.readString(section, "Editor", kDefaultEditor);
    s.textPath = ini.readString(section, "TextPath", "");
    // Numbers by the one rule: a key that is not one takes its default with a trace line, a switch
    // that is not one is reported by name and takes the key's value.
    const auto num = [&](std::string_view key, int def) { return lib::IniInteger(ini, section, key, def); };
    s.scType = num("ScType", 0);
    // The switch is applied after the ini value, and that value is passed in as the fallback, so a
    // switch that is not a number leaves the ini's ScType in force.
    if (scTypeSwitch) s.scType = lib::SwitchValueInteger("-ScType", *scTypeSwitch, s.scType);
    s.charSize = lib::CharSizeInBox(num("CharSize", 0));
    s.formTop = num("FormTop", -1);
    s.formLeft = num("formLeft", -1);
    s.formHeight = num("formHeight", -1);
    s.formWidth = num("formWidth", -1);
    s.dirWidth = num("DirWidth", -1);
    s.pathWidth = num("PathWidth", -1);
    // Upper-casing first means "on" and "On" also count as on; any other value, and a missing key,
    // mean off.
    s.modExt = platform::UpperCase(ini.readString(section, "ModExt", "OFF")) == "ON";
    return s;
}

HandOverPlace handOverPlace(const TessalySettings& settings) {
    // An empty TextPath selects the default place, which uses settings.textName rather than a name
    // taken from a path.
    if (settings.textPath.empty())
        return {platform::privateWorkFolder(platform::temporaryFolder(settings.tmpDir)), settings.textName};
    // A given TextPath is resolved and then made absolute before being split into its folder and
    // its file name.
    const std::string path = platform::ExpandFileName(platform::resolveNewFilePath(settings.textPath));
    return {platform::ExtractFilePath(path), platform::ExtractFileName(path)};
}

void writeSettings(platform::IniFile& ini, const SavedState& state) {
    const std::string_view section = kNameProg;
    ini.writeBatch([&] {
        ini.writeInteger(section, "FormTop", state.formTop);
        ini.writeInteger(section, "FormLeft", state.formLeft);
        ini.writeInteger(section, "FormHeight", state.formHeight);
        ini.writeInteger(section, "FormWidth", state.formWidth);
        ini.writeInteger(section, "DirWidth", state.dirWidth);
        ini.writeInteger(section, "PathWidth", state.pathWidth);
        // Written as "ON" or "OFF", which readSettings reads back through its upper-cased
        // comparison.
        ini.writeString(section, "ModExt", state.modExt ? "ON" : "OFF");
    });
}

std::string newIniHeader() {
    return platform::ansi(
        "; Tessaly の設定\r\n"
        "; Editor= 外部エディタのコマンド。既定はこのシリーズのエディタ Quirel です。"
        "ほかのエディタは閉じるまで戻らない形で指定します（例: gedit --wait、gvim -f、kate --block）。\r\n");
}

}  // namespace sorvane::tessaly
