/*
 * Reads a start list file into run rows. The extension check comes first, then the bytes are read
 * through the launcher's list reader. Each line that is not blank and does not start with "#" goes
 * to the launcher's line reader in start mode.
 */
#include "programs/calmira/tools/start_list.h"

#include "platform/core/pascal.h"
#include "platform/core/stringlist.h"
#include "platform/fs/files.h"

namespace sorvane::calmira {

bool IsStartListFile(std::string_view path) {
    const std::string ext = platform::UpperCase(platform::ExtractFileExt(path));
    return ext == ".CSV" || ext == ".ZCSV";
}

void AppendStartListText(std::string_view text, std::vector<quaymark::RunRow>& rows) {
    const quaymark::RunListReading reading{.startMode = true, .treeText = false};
    // One row object is reused for every line, and it is copied into the vector only when
    // ReadRunListLine answers true.
    quaymark::RunRow row;
    for (const std::string& line : platform::splitLines(text)) {
        if (line.empty() || line[0] == '#') continue;
        if (quaymark::ReadRunListLine(line, reading, row)) rows.push_back(row);
    }
}

bool AppendStartList(const std::string& path, std::vector<quaymark::RunRow>& rows) {
    // Both checks come before any read, so an answer of false always means nothing was appended.
    if (!IsStartListFile(path) || !platform::fileExists(path)) return false;
    AppendStartListText(quaymark::ReadRunListBytes(path), rows);
    return true;
}

}  // namespace sorvane::calmira
