// Quaymark's INI保存 (its window menu's command 105: nine keys in Play mode) on ini files of 1 MB
// and 10 MB, offscreen, against one write of the same file through the atomic writer and against
// one key written to it, in alternating pairs (paired_timing.h). Each save has a value to change
// (the width of the contents column moves by one pixel), so every run writes the file. The save
// writes the file once, so it should take about as long as one write of the file.
//   cmake --build <build> --target bench-ini-save
// or run <build>/bench/ini_save_bench [pairs]   (default 11)

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/paired_timing.h"
#include "controls/sysmenu/shell_system_menu.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/splitter.h"
#include "platform/gui/window_menu.h"
#include "platform/settings/ini_file.h"
#include "programs/quaymark/ap_start.h"

namespace {

namespace fs = std::filesystem;
namespace platform = sorvane::platform;
using sorvane::bench::printPairs;
using sorvane::bench::TimedRun;
using sorvane::bench::timePairs;

// Quaymark's section as its settings leave it, then sections of other keys up to `bytes` bytes
// (what a shared or long-kept ini file gathers).
std::string makeIni(std::size_t bytes) {
    std::string ini =
        "[Quaymark]\r\nFormTop=10\r\nFormLeft=10\r\nFormHeight=600\r\nFormWidth=800\r\nTocWidth=150\r\n"
        "GridWidth0=120\r\nGridWidth1=200\r\nGridWidth2=300\r\nCharSize=0\r\n"
        "Grp01Title=Tools\r\nGrp01Command=cmdParam\r\nGrp01Head=TOOLS\r\n\r\n";
    for (int section = 1; ini.size() < bytes; ++section) {
        ini += "[History" + std::to_string(section) + "]\r\n";
        for (int key = 1; key <= 100; ++key)
            ini += "Item" + std::to_string(key) + "=C:\\Documents\\run list " + std::to_string(key) +
                   ".zcsv\r\n";
        ini += "\r\n";
    }
    return ini;
}

void saveAgainstOneWrite(const fs::path& dir, std::size_t bytes, int pairs) {
    const fs::path bin = dir / "bin";
    fs::create_directories(bin / "ini");
    fs::create_directories(dir / "lists");
    const std::string iniPath = (bin / "ini" / "Quaymark.ini").string();
    platform::writeFileBytes(iniPath, makeIni(bytes));
    platform::writeFileBytes((dir / "lists" / "TOOLS1.zcsv").string(),
                             ".Editors\r\nPlain,text editor,edit\r\n");

    std::vector<std::string> storage = {(bin / "Quaymark").string(), (dir / "lists").string()};
    std::vector<char*> args;
    for (std::string& s : storage)
        args.push_back(s.data());
    args.push_back(nullptr);
    platform::initProgram(2, args.data());
    {
        sorvane::quaymark::TApStartForm1 form;
        form.show();
        QCoreApplication::processEvents();
        int width = 150;
        const TimedRun iniSave{[&] { form.Splitter1->setFirstPaneSize(width = width == 150 ? 151 : 150); },
                               [&] { form.ShellSystemMenu1->Menu().dispatch(105); }};
        std::string content;
        const TimedRun oneWrite{[&] { content = platform::readFileBytes(iniPath); },
                                [&] { platform::replaceFileAtomically(iniPath, content); }};
        // A key the save leaves alone, its value the same length each time, so that neither side
        // changes what the other writes.
        int value = 0;
        const TimedRun oneKey{nullptr, [&] {
                                  platform::IniFile(iniPath).writeString(
                                      "Quaymark", "Grp01Title", ++value % 2 == 0 ? "Tools" : "Tool2");
                              }};
        (void)sorvane::bench::timeRun(iniSave);
        const std::string size = std::to_string(bytes / 1'000'000) + " MB";
        printPairs("INI save, " + size + " ini", "INI save", "one write of the file",
                   timePairs(pairs, oneWrite, iniSave));
        printPairs("INI save, " + size + " ini", "INI save", "one key written",
                   timePairs(pairs, oneKey, iniSave));
        if (platform::IniFile(iniPath).readInteger("Quaymark", "TocWidth", 0) != width)
            std::printf("(the save did not write the width of the contents column)\n");
    }
    delete sorvane::lib::ap00Cmn.objParts;
    sorvane::lib::ap00Cmn = sorvane::lib::AppGlobals{};
    fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    platform::Application app(argc, argv);
    const fs::path dir = fs::temp_directory_path() / "sorvane-ini-save-bench";
    for (const std::size_t bytes : {1'000'000u, 10'000'000u})
        saveAgainstOneWrite(dir, bytes, pairs);
    return 0;
}
