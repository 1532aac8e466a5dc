/*
 * Builds the list of groups to offer from the keys GrpNNTitle, GrpNNCommand and GrpNNHead for NN
 * 01 to 30, read through the caller's KeyReader with "none" as every default. In file mode the
 * scan stops at the first group that fits the target file; in folder mode it collects every valid
 * group. NoGroupMessage gives the text for an empty result.
 */
#include "programs/quaymark/groups.h"

#include "lib/str/zu_lib_str.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"

namespace sorvane::quaymark {

std::vector<TYP_GROUP> ReadGroups(const KeyReader& read, bool fileMode, std::string_view targetFileName) {
    std::vector<TYP_GROUP> offered;
    const std::string upperTarget = platform::UpperCase(targetFileName);
    const std::string none(kGroupNone);
    for (int nn = 1; nn <= kGroupSlots; ++nn) {
        const std::string key = "Grp" + lib::ZeroPad(nn, 2);
        TYP_GROUP group;
        group.number = nn;
        group.Title = read(key + "Title", none);
        group.Command = read(key + "Command", none);
        group.Head = platform::UpperCase(read(key + "Head", none));
        // Upper-casing first lets any spelling such as "cmdparam" become kCmdParam, which
        // ComposeRowLine and WritesPlayList compare exactly.
        if (platform::UpperCase(group.Command) == "CMDPARAM") group.Command = std::string(kCmdParam);

        if (group.Title == kGroupNone || group.Command == kGroupNone) continue;
        if (fileMode) {
            // Head is upper-cased, so a defaulted head "none" reads as "NONE" and fits any target.
            // With head "LIST", "list_a.csv" becomes "LIST_A.CSV" and fits.
            if (group.Head != "NONE" && upperTarget.compare(0, group.Head.size(), group.Head) != 0) continue;
            group.listed = 1;
            offered.push_back(std::move(group));
            break;
        }
        group.listed = 1;
        offered.push_back(std::move(group));
    }
    return offered;
}

std::string NoGroupMessage() {
    return platform::ansi("INI ファイルの GrpNN が不正です");
}

}  // namespace sorvane::quaymark
