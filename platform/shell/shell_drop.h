#pragma once
// Drops of shell items onto a folder: what a drag carries (our item-list type, else file URLs,
// and only local absolute paths), which action the keys held ask for, and the volumes involved.
// The action itself is done by the file operations.

#include <Qt>
#include <string>
#include <vector>

class QMimeData;

namespace sorvane::platform {

class ShellNamespace;

// Drop effects with their Windows values; a set of them is their sum.
inline constexpr int kDropNone = 0;
inline constexpr int kDropCopy = 1;
inline constexpr int kDropMove = 2;
inline constexpr int kDropLink = 4;

// True when a drag offers our item-list type or file URLs.
bool offersShellItems(const QMimeData* data);

// The full paths (code page 932) of what a drag carries: the item-list array's items that have a
// file-system path in `space` when the drag offers one, else its local `file:` URLs with
// absolute paths. Anything else is left out.
std::vector<std::string> dropSourcePaths(const QMimeData* data, ShellNamespace& space);

// The effect of a drop by the keys held: Ctrl+Shift or Alt link, Ctrl copy, Shift move; without
// keys a move when every source is on the target's volume, else a copy. When the source does not
// allow the effect asked for by keys the answer is kDropNone; without keys the first allowed of
// the two is taken (copy or move), else link.
int chooseDropEffect(Qt::KeyboardModifiers keys, bool sameVolume, int allowed);

// True when every source (links not followed) lies on the volume of `targetFolder`.
bool onSameVolume(const std::vector<std::string>& sources, const std::string& targetFolder);

Qt::DropAction toDropAction(int effect);
int fromDropActions(Qt::DropActions actions);
Qt::DropActions toDropActions(int effects);

}  // namespace sorvane::platform
