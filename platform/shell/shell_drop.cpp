/*
 * Decides what a drop of shell items carries and what it should do. dropSourcePaths prefers the
 * item-ID list array, resolving each item through the namespace, and falls back to the dropped
 * file URLs. chooseDropEffect turns the held keys and the same-volume answer of onSameVolume into
 * one effect. The remaining helpers map effect bits to Qt drop actions and back.
 */
#include "platform/shell/shell_drop.h"

#include <QMimeData>

#include "platform/editctl/file_drops.h"
#include "platform/fs/volume.h"
#include "platform/shell/shell_clipboard.h"
#include "platform/shell/shell_namespace.h"

namespace sorvane::platform {

bool offersShellItems(const QMimeData* data) {
    if (data == nullptr) return false;
    return data->hasFormat(shellIdListFormat()) || !droppedFiles(data).empty();
}

std::vector<std::string> dropSourcePaths(const QMimeData* data, ShellNamespace& space) {
    std::vector<std::string> paths;
    if (data == nullptr) return paths;
    if (data->hasFormat(shellIdListFormat())) {
        const QByteArray bytes = data->data(shellIdListFormat());
        // An array that does not decode counts as absent, so the file URLs are tried instead.
        if (const auto array = decodeIdListArray(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
            for (const ItemPath& item : array->items) {
                if (item.isDesktop()) continue;
                const auto path = space.pathOf(array->folder.concat(item));
                // Items without a path in the namespace, or with a relative one, are skipped; once
                // the array decodes, its result is returned even when empty.
                if (path && !path->empty() && (*path)[0] == '/') paths.push_back(*path);
            }
            return paths;
        }
    }
    return droppedFiles(data);
}

int chooseDropEffect(Qt::KeyboardModifiers keys, bool sameVolume, int allowed) {
    const bool ctrl = keys.testFlag(Qt::ControlModifier);
    const bool shift = keys.testFlag(Qt::ShiftModifier);
    const bool alt = keys.testFlag(Qt::AltModifier);
    int asked = kDropNone;
    if ((ctrl && shift) || alt) {
        asked = kDropLink;
    } else if (ctrl) {
        asked = kDropCopy;
    } else if (shift) {
        asked = kDropMove;
    }
    if (asked != kDropNone) return (allowed & asked) != 0 ? asked : kDropNone;
    const int preferred = sameVolume ? kDropMove : kDropCopy;
    const int other = sameVolume ? kDropCopy : kDropMove;
    // E.g. same volume with allowed = copy|link (5): move is not allowed, so copy is taken.
    for (const int effect : {preferred, other, kDropLink}) {
        if (allowed & effect) return effect;
    }
    return kDropNone;
}

bool onSameVolume(const std::vector<std::string>& sources, const std::string& targetFolder) {
    // The folder itself, not a link to it.
    const auto target = volumeOf(targetFolder + "/.");
    if (!target) return false;
    // An empty source list gives true as soon as the target's volume is known.
    for (const std::string& source : sources) {
        if (volumeOf(source) != target) return false;
    }
    return true;
}

Qt::DropAction toDropAction(int effect) {
    switch (effect) {
        case kDropCopy:
            return Qt::CopyAction;
        case kDropMove:
            return Qt::MoveAction;
        case kDropLink:
            return Qt::LinkAction;
        // A sum of several effects is no single action and maps to IgnoreAction.
        default:
            return Qt::IgnoreAction;
    }
}

int fromDropActions(Qt::DropActions actions) {
    int effects = kDropNone;
    if (actions.testFlag(Qt::CopyAction)) effects |= kDropCopy;
    if (actions.testFlag(Qt::MoveAction)) effects |= kDropMove;
    if (actions.testFlag(Qt::LinkAction)) effects |= kDropLink;
    return effects;
}

Qt::DropActions toDropActions(int effects) {
    Qt::DropActions actions;
    if (effects & kDropCopy) actions |= Qt::CopyAction;
    if (effects & kDropMove) actions |= Qt::MoveAction;
    if (effects & kDropLink) actions |= Qt::LinkAction;
    return actions;
}

}  // namespace sorvane::platform
