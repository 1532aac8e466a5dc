/*
 * Implements the item-ID list routines on optional ItemPath values. Each routine turns a missing
 * list, and often the desktop, into a neutral answer before it touches the path. Path,
 * special-folder and icon lookups go through platform::shellNamespace(); display names and
 * ordering go through the ShellFolder the caller passes. Byte sizes are clipped to 16 bits.
 */
#include "controls/shell/shell_id_func.h"

#include <array>
#include <limits>

#include "platform/shell/icon_store.h"

namespace sorvane::controls {

namespace {

// Maps special-folder indexes 0-29 to their folder numbers. SpecialFolderCsidl is the only reader
// and checks the index first.
constexpr std::array<int, kSpecialFolderCount> kSpecialFolders = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x10, 0x11, 0x12,
    0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22};

// Saturates rather than wraps: a byte size of 70000 gives 65535, not 4464.
std::uint16_t clip16(std::size_t size) noexcept {
    return static_cast<std::uint16_t>(std::min<std::size_t>(size, std::numeric_limits<std::uint16_t>::max()));
}

}  // namespace

int SpecialFolderCsidl(int index) noexcept {
    return index >= 0 && index < kSpecialFolderCount ? kSpecialFolders[static_cast<std::size_t>(index)] : -1;
}

platform::ShellFolder DesktopFolder() {
    return platform::ShellFolder(platform::shellNamespace(), {});
}

void FreePIDL(PItemIDList& pidl) noexcept {
    pidl.reset();
}

std::uint16_t GetItemIDSize(const PItemIDList& pidl) noexcept {
    if (!pidl || pidl->isDesktop()) return 0;
    // Adds 2 to the first item's size, as the header states: a first item of 20 bytes gives 22.
    return clip16(pidl->itemSize(0) + 2);
}

std::uint16_t GetPIDLSize(const PItemIDList& pidl) noexcept {
    return pidl ? clip16(pidl->byteSize()) : 0;
}

PItemIDList SkipItemID(const PItemIDList& pidl) {
    if (!pidl || pidl->isDesktop()) return std::nullopt;
    // A one-item list is passed to rest() here, whereas GetNextItemID answers no list for it.
    return pidl->rest();
}

PItemIDList GetNextItemID(const PItemIDList& pidl) {
    if (!pidl || pidl->level() < 2) return std::nullopt;
    return pidl->rest();
}

PItemIDList CopyItemID(const PItemIDList& pidl) {
    if (!pidl || pidl->isDesktop()) return std::nullopt;
    return pidl->first();
}

PItemIDList CopyPIDL(const PItemIDList& pidl) {
    return pidl;
}

PItemIDList ConcatPIDLs(const PItemIDList& first, const PItemIDList& second) {
    if (!first || !second) return std::nullopt;
    return first->concat(*second);
}

PItemIDList ConcatPIDLsFree(PItemIDList& first, PItemIDList& second) {
    // When only one list is set, that one is returned alone. Both variables are cleared in every
    // case; the result is copied out before they are reset.
    PItemIDList result = first && second ? ConcatPIDLs(first, second) : (first ? first : second);
    first.reset();
    second.reset();
    return result;
}

PItemIDList GetParentPIDL(const PItemIDList& pidl) {
    if (!pidl || pidl->level() < 2) return std::nullopt;
    return pidl->parent();
}

PItemIDList GetLastItemID(const PItemIDList& pidl) {
    if (!pidl) return std::nullopt;
    return pidl->last();
}

bool GetPIDLFromPath(std::string_view path, PItemIDList& pidl) {
    pidl.reset();
    if (path.empty()) return false;
    pidl = platform::shellNamespace().parse(path);
    return pidl.has_value();
}

bool GetPathFromPIDL(const PItemIDList& pidl, std::string& path) {
    path.clear();
    if (!pidl) return false;
    const auto found = platform::shellNamespace().pathOf(*pidl);
    if (!found) return false;
    path = *found;
    return true;
}

bool GetSpecialFolderPIDL(int index, PItemIDList& pidl) {
    pidl.reset();
    const int csidl = SpecialFolderCsidl(index);
    if (csidl < 0) return false;
    pidl = platform::shellNamespace().specialFolder(csidl);
    return pidl.has_value();
}

bool GetPIDLDisplayName(const std::optional<platform::ShellFolder>& folder, const PItemIDList& item,
                        std::string& name) {
    name.clear();
    // Answers true even when nothing could be named, so a caller can tell a missing folder or item
    // only by the empty name.
    if (!folder || !item) return true;
    name = folder->displayNameOf(*item);
    return true;
}

int ComparePIDLs(const std::optional<platform::ShellFolder>& folder, const PItemIDList& first,
                 const PItemIDList& second) {
    // The folder's compare sign is remapped: positive gives 1, negative gives 2. 3 only ever marks
    // a missing argument and never comes from a comparison.
    if (!folder || !first || !second) return 3;
    const int c = folder->compareIds(*first, *second);
    return c == 0 ? 0 : (c > 0 ? 1 : 2);
}

bool IsDesktopPIDL(const std::optional<platform::ShellFolder>& folder, const PItemIDList& pidl) {
    // The folder is only checked for presence and is never asked. If the namespace gives no
    // desktop list, SamePIDL and so this answer are false.
    PItemIDList desktop;
    GetSpecialFolderPIDL(sfDesktop, desktop);
    return folder.has_value() && SamePIDL(desktop, pidl);
}

bool SamePIDL(const PItemIDList& first, const PItemIDList& second) noexcept {
    return first.has_value() && second.has_value() && *first == *second;
}

int GetPIDLLevel(const PItemIDList& pidl) noexcept {
    return pidl ? pidl->level() : -1;
}

int GetPIDLIconIndex(const PItemIDList& pidl, bool /*large: one icon serves both sizes*/, bool open) {
    if (!pidl) return 0;
    // The large flag is ignored; `open` picks the namespace's open-state icon key, which the icon
    // store turns into an index.
    return platform::IconStore::instance().indexOf(platform::shellNamespace().iconKey(*pidl, open));
}

}  // namespace sorvane::controls
