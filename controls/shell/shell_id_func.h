#pragma once
// Routines on item-ID lists. A list is an optional ItemPath: an empty optional is "no list", the
// empty path names the desktop. Sizes are those of the lists' byte form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell/item_path.h"
#include "platform/shell/shell_namespace.h"

namespace sorvane::controls {

using PItemIDList = std::optional<platform::ItemPath>;

// The kind of a shell item that the folder controls work out.
enum class TShItemIDType {
    itDeskTop,
    itMyComputer,
    itRootDrive,
    itFolder,
    itFile,
    itInterNet,
    itBitBucket,
    itNetWork,
    itVirtual,
    itUnknown
};

// Indexes 0-29 of the special-folder table and their folder numbers.
inline constexpr int kSpecialFolderCount = 30;
int SpecialFolderCsidl(int index) noexcept;  // -1 outside 0..29
inline constexpr int sfDesktop = 0;
inline constexpr int sfBitBucket = 10;
inline constexpr int sfDesktopDirectory = 12;
inline constexpr int sfDrives = 13;
inline constexpr int sfNetwork = 14;

void FreePIDL(PItemIDList& pidl) noexcept;
// Size of the first item + 2; 0 for no list or the desktop.
std::uint16_t GetItemIDSize(const PItemIDList& pidl) noexcept;
// Sum of all item sizes + 2; 0 for no list.
std::uint16_t GetPIDLSize(const PItemIDList& pidl) noexcept;
// Everything after the first item; no list for no list and for the desktop.
PItemIDList SkipItemID(const PItemIDList& pidl);
// The items after the first; no list for no list, the desktop, and a one-item list.
PItemIDList GetNextItemID(const PItemIDList& pidl);
// The first item alone; no list for no list or the desktop.
PItemIDList CopyItemID(const PItemIDList& pidl);
PItemIDList CopyPIDL(const PItemIDList& pidl);
// List 1 followed by list 2; no list when either is missing.
PItemIDList ConcatPIDLs(const PItemIDList& first, const PItemIDList& second);
// Joins what is set, then frees both variables.
PItemIDList ConcatPIDLsFree(PItemIDList& first, PItemIDList& second);
// All items but the last; no list for a list of one item or none.
PItemIDList GetParentPIDL(const PItemIDList& pidl);
// The last item alone (the desktop for the desktop, no list for no list).
PItemIDList GetLastItemID(const PItemIDList& pidl);

// Item of a full path (code page 932); false and no list for "" or a path that does not parse.
bool GetPIDLFromPath(std::string_view path, PItemIDList& pidl);
// File-system path of a list; false and "" when it names none.
bool GetPathFromPIDL(const PItemIDList& pidl, std::string& path);
// List of special folder `index` (0-29); false and no list when there is none here.
bool GetSpecialFolderPIDL(int index, PItemIDList& pidl);
// Display name of a relative item in a folder; true with "" when the folder or item is missing.
bool GetPIDLDisplayName(const std::optional<platform::ShellFolder>& folder, const PItemIDList& item,
                        std::string& name);
// 0 equal, 1 when list 1 sorts after list 2, 2 when before, 3 when an argument is missing.
int ComparePIDLs(const std::optional<platform::ShellFolder>& folder, const PItemIDList& first,
                 const PItemIDList& second);
bool IsDesktopPIDL(const std::optional<platform::ShellFolder>& folder, const PItemIDList& pidl);
// Whether ComparePIDLs gives 0: the shell's order calls two lists equal exactly when they are, so
// this asks no folder (the order of two different folders may ask one whether they are folders,
// and a folder on a mount that stopped answering would hold the caller). False when one is missing.
bool SamePIDL(const PItemIDList& first, const PItemIDList& second) noexcept;
// -1 for no list, 0 for the desktop, else the number of items.
int GetPIDLLevel(const PItemIDList& pidl) noexcept;
// Index of the item's icon in the icon store; 0 for no list.
int GetPIDLIconIndex(const PItemIDList& pidl, bool large, bool open);

// The desktop folder of the namespace in use.
platform::ShellFolder DesktopFolder();

}  // namespace sorvane::controls
