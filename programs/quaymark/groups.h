#pragma once
// The groups of the launcher's ini file: keys GrpNNTitle, GrpNNCommand and GrpNNHead for NN = 01
// to 30. A group names the program that runs its rows (or "cmdParam": the rows run as written)
// and the head that picks its run lists in a folder.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::quaymark {

inline constexpr int kGroupSlots = 30;
// The group command that runs a row's command with no program in front.
inline constexpr std::string_view kCmdParam = "cmdParam";
// The default of every group key.
inline constexpr std::string_view kGroupNone = "none";

struct TYP_GROUP {
    std::int32_t number = 0;  // NN of its keys
    std::uint8_t listed = 0;  // 1 once the group is offered
    std::string Title;
    std::string Command;  // as read; "CMDPARAM" in any case is kept as "cmdParam"
    std::string Head;     // upper-cased

    bool operator==(const TYP_GROUP&) const = default;
};

// Reads a key of the program's ini section; the second argument is the default.
using KeyReader = std::function<std::string(const std::string& key, const std::string& defaultValue)>;

// The groups offered, in key order. In file mode (`fileMode`) only the first valid group whose
// head is "NONE" or a prefix of the upper-cased `targetFileName` is offered; in folder mode every
// valid group. A group is valid when neither its title nor its command is exactly "none".
std::vector<TYP_GROUP> ReadGroups(const KeyReader& read, bool fileMode, std::string_view targetFileName);

// "INI ファイルの GrpNN が不正です": no group to offer.
std::string NoGroupMessage();

}  // namespace sorvane::quaymark
