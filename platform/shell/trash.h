#pragma once
// Where a thrown-away entry goes, by the desktop trash convention. An entry on the volume of the
// user's own trash goes there. An entry on another volume goes to that volume's trash, with one
// rename: `<top>/.Trash/<uid>` when `<top>/.Trash` is a real folder (not a link) with the sticky
// bit, else `<top>/.Trash-<uid>` (made with mode 0700), where `<top>` is the highest folder of the
// entry's volume. Only where no trash of its own volume can be used (a read-only volume, a folder
// that is refused) does an entry go to the user's trash by copy.
//
// Each entry gets an info file beside it ("<name>.trashinfo") that says where it came from: in the
// user's trash as an absolute path, in a volume's trash relative to `<top>`. The path is the
// entry's name as it is on the disk, byte for byte, percent-encoded as in URLs. Paths here are
// code page 932.

#include <optional>
#include <string>

namespace sorvane::platform {

struct TrashCan {
    std::string folder;   // holds files/ and info/
    std::string top;      // the volume's top that Path= is relative to; "" for the user's trash
    bool byCopy = false;  // the user's trash, on another volume than the entry
    bool operator==(const TrashCan&) const = default;
};

// The trash `path` goes to; `homeTrash` is the user's own. A volume trash that is chosen exists
// when this returns (made when missing); nothing when `path` cannot be asked about.
std::optional<TrashCan> trashCanFor(const std::string& path, const std::string& homeTrash);

// Makes a trash's files/ and info/ folders (and the trash folder, and for the user's trash its
// missing parents) with mode 0700. 0 or the errno.
int prepareTrashCan(const TrashCan& can);

// What the info file of `path` in `can` says it came from (the Path= value).
std::string trashInfoPath(const TrashCan& can, const std::string& path);

// Reserves a name for `path` in the can (an info file made without replacing anything, as the
// convention asks, so two writers never meet) that is free in files/ too: the name the entry takes
// in files/ ("name", then "name.2", "name.3" ...), or nothing with the errno in `error`.
std::optional<std::string> reserveTrashName(const TrashCan& can, const std::string& path, int& error);

// Gives up a name reserved for an entry that did not go to the trash.
void releaseTrashName(const TrashCan& can, const std::string& name);

}  // namespace sorvane::platform
