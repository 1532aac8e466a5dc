#pragma once
// Copies and moves of one entry with everything beneath it, the way the file operations do them.
//
// A copy never replaces anything and never follows a link (a link is copied as a link). Regular
// files keep their holes, their times and their mode, except that a file whose owner or group is
// not its source's loses the set-user-ID and set-group-ID bits (as cp drops them): a copy belongs
// to whoever makes it. A folder gets its source's mode as soon as it is made, with the owner's
// read, write and search permission added until its entries are in, then exactly the source's;
// a copy that stops leaves every folder it made with its source's mode.
//
// What cannot be copied is left out and named, and everything else is copied: special files
// (FIFOs, sockets, devices), entries that cannot be read (with the reason), names the target
// refuses. A failure of the target as a whole (no space, no permission, a write error) undoes the
// copy: what it made is removed. So does meeting, inside the source, the target folder or a folder
// the copy made (a folder into itself, also through a bind mount).
//
// A move within one volume is one rename. Across volumes it copies first, as mv does: every
// entry keeps its source's owner and group where the mover may give them (the super-user both,
// a member of the group that group), then the mode as above. Then it removes from the source
// only what it copied and finds unchanged: each file and link with the same device, inode, size,
// modification time and change time (nanoseconds) as when it was read, checked just before it is
// removed; each folder only when it is empty afterwards. Whatever changed or came after it
// was read stays in the source, is named as kept, and its copy leaves the target again, so the
// target holds everything else. A move that stops, or fails, removes nothing from the source.
//
// Paths are code page 932. The watch follows the copy and may stop it between entries: the entry
// under way is always finished first.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/rename.h"

namespace sorvane::platform {

// Codes of our own beside the errno values.
inline constexpr int kIntoItself = -1;    // a folder into itself or one of its subfolders
inline constexpr int kSpecialEntry = -2;  // a FIFO, socket or device: never copied

struct TreeIssue {
    std::string path;  // the source entry
    int error = 0;     // errno, or a code above
    bool operator==(const TreeIssue&) const = default;
};

struct TreeTransfer {
    bool made = false;               // the target exists: whole, or after a stop as far as it got
    bool stopped = false;            // a stop came before everything was copied
    bool renamed = false;            // a move done as one rename
    int failure = 0;                 // the entry as a whole failed (errno or kIntoItself): nothing is made
    std::vector<TreeIssue> leftOut;  // entries not copied (or, moving, not removed), with reasons
    std::vector<std::string> kept;   // moving: sources left where they were, changed or new
    // Everything is where it was asked to be.
    bool whole() const noexcept {
        return made && !stopped && failure == 0 && leftOut.empty() && kept.empty();
    }
};

// One copy, kept so that a move can remove its sources once the copy is in place.
class TreeCopy final {
public:
    // `to` must be free; its folder must exist. `forMove`: remember how each source looked.
    TreeCopy(std::string_view from, std::string_view to, CopyWatch* watch, bool forMove);
    ~TreeCopy();
    TreeCopy(const TreeCopy&) = delete;
    TreeCopy& operator=(const TreeCopy&) = delete;

    const TreeTransfer& run();
    // What becomes of the copy of a source that stays where it was.
    enum class KeptCopy {
        TakeOut,  // it leaves the target again, so the target holds only what moved
        Leave     // it stays (a replacement already in place of what the user let go)
    };
    // After a copy for a move that was neither stopped nor failed, with the copy now at
    // `copiedTo`: makes it durable, then removes the sources that are unchanged (see above).
    const TreeTransfer& removeSources(std::string_view copiedTo, KeptCopy keptCopy = KeptCopy::TakeOut);
    const TreeTransfer& result() const noexcept;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Removes what a copy made at `to` (a folder with everything in it; links are not followed).
void removeCopiedTree(std::string_view to) noexcept;

TreeTransfer copyTree(std::string_view from, std::string_view to, CopyWatch* watch = nullptr);
TreeTransfer moveTree(std::string_view from, std::string_view to, CopyWatch* watch = nullptr);

}  // namespace sorvane::platform
